// The play and playbook editors' link to the user profile: the routines
// that read and store the profile's created plays (installed for the play
// editor, which runs among the in-game menus below the front end), and the
// custom playbook's tables of a profile as the playbook editor's stored
// form.
#pragma once

#include "frontend/profile.h"
#include "gamemenus/pbedtree.h"

// Installs pedprofile's routines over the current profile.
void PEDPROF_install();
// A profile's custom playbook tables (count 0 when it has none).
PbedStored PEDPROF_book(const UserProfile& profile);
// Stores the tables into the current profile: the node and entry tables,
// base index, record count and the has-custom-playbook flag (the profile
// is then unsaved).
void PEDPROF_setbook(const PbedStored& book);
// The same into a given profile record (its saved flag untouched).
void PEDPROF_putbook(UserProfile& profile, const PbedStored& book);
