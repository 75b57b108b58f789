// Names that the program users start and the editor it becomes share.
#pragma once

// Names the lock and the socket of the running instance: the marker followed
// by the suffix.
#define TSR_INSTANCE_MARKER L"WENDLEMAR_2.0.17"
#define TSR_INSTANCE_SUFFIX L"__WENDLEMAR__"
// The program users start, and the editor beside it that it becomes unless a
// running instance takes its files.
#define TSR_FRONT_PROGRAM "tessarine"
#define TSR_EDITOR_PROGRAM "tessarine-app"
