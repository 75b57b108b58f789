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
// The C library's switch the editor starts with: its heap on large pages.
// A large file's outline and the windows' data are written into fresh heap
// memory at start, and on a virtual machine the first touch of each small
// page costs more than the writing. The editor takes the switch out of its
// environment again, so that programs it starts do not inherit it.
#define TSR_EDITOR_HEAP_SWITCH_NAME "GLIBC_TUNABLES"
#define TSR_EDITOR_HEAP_SWITCH "glibc.malloc.hugetlb=1"
