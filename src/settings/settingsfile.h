#pragma once
// The settings file tavrel.ini: 128-byte records of tagged 16-bit values.
