// What the toolkit's modal panels need of the network lobby, which sits
// above the toolkit: the lobby's QUIT pop-up is hidden while a message box,
// a pop-up panel or a busy overlay is up and shown again afterwards, and a
// modal loop ends as if backed out when the network link broke. The front
// end fills this table when the network starts (LOBBY_netbegin); without a
// table the calls do nothing and no link counts as broken.
#pragma once

struct UiLobbyHooks {
  void (*hidequit)();           // hide the QUIT pop-up (when there is one)
  void (*showquit)();           // show it again
  bool (*linkbroken)();         // the link of a network game broke
};

// The table in use (null: none). The table must outlive its use.
void UI_setlobbyhooks(const UiLobbyHooks* hooks);
const UiLobbyHooks* UI_lobbyhooks();

void UI_hidequitpanel();
void UI_showquitpanel();
bool UI_linkbroken();
