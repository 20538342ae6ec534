/*
 * Holds one borrowed pointer to a hook table and forwards calls through it, testing both the table
 * and the entry for null first.
 */
#include "ui/lobbyhooks.h"

namespace {
const UiLobbyHooks* lobbyhooks = nullptr;
}  // namespace

void UI_setlobbyhooks(const UiLobbyHooks* hooks) { lobbyhooks = hooks; }
const UiLobbyHooks* UI_lobbyhooks() { return lobbyhooks; }

void UI_hidequitpanel() {
  if (lobbyhooks && lobbyhooks->hidequit) lobbyhooks->hidequit();
}

void UI_showquitpanel() {
  if (lobbyhooks && lobbyhooks->showquit) lobbyhooks->showquit();
}

bool UI_linkbroken() { return lobbyhooks && lobbyhooks->linkbroken && lobbyhooks->linkbroken(); }
