// Save and Load of the journal.

#include "journal/logfile.h"
#include "window/form1.h"

void Form1::Command7_Click() {}

void Form1::Command8_Click() {}
