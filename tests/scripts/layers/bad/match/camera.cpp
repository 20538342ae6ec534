// Holds one global, which sim/field.cpp reaches through its own extern declaration.
int CAM_focus = 0;
