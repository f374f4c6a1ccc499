#include "journal/logfile.h"
