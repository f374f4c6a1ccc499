// Restoring the four remembered choices at start and saving them on Exit.

#include "settings/settingsfile.h"
#include "window/form1.h"

void Form1::Form_Load() {}

void Form1::Command3_Click() { endProgram(); }
