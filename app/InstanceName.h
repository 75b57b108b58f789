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

// How long a later start waits for a running instance that is still starting
// (or ending, or held up) before it says so and ends. Tests of that message
// make it shorter with the variable below.
#define TSR_HANDOVER_PATIENCE_MS 30000
#define TSR_TEST_HANDOVER_PATIENCE_VAR "TSR_TEST_HANDOVER_PATIENCE_MS"
// The program users start waits at most this long before it leaves the rest
// of the waiting, and the message, to the editor it becomes.
#define TSR_FRONT_HANDOVER_WAIT_MS 5000
