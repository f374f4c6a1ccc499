#pragma once
// The journal file log.txt: Windows-1251, CR LF line ends, two header lines,
// then one line per entry.
