#include "sim/pass.h"

#include "sim/ball.h"
#include "sim/fieldplayer.h"

void AI_passball(FieldPlayer*, FieldPlayer*) {}
void AI_passball(FieldPlayer*, int) {}
int BALL_touchplayer(DisplayObject*, DisplayObject*) { return 0; }
int BALL_touchprop(DisplayObject*, DisplayObject*) { return 0; }
int BALL_touchpost(DisplayObject*, DisplayObject*) { return 0; }
int BALL_catchdifficulty(const FieldPlayer*) { return 6; }
void BALL_possess(FieldPlayer*) {}
void BALL_touchloose(FieldPlayer*) {}
void BALL_touchfreekick(FieldPlayer*) {}
void BALL_touchpunt(FieldPlayer*) {}
void BALL_popblocked(FieldPlayer*) {}
void BALL_popoff(FieldPlayer*) {}
void BALL_deflect(FieldPlayer*) {}
void BALL_fumble() {}
void BALL_alertnearby() {}
