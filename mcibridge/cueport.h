// CUEPORT: the bridge through which the composer sends MCI command strings.
// Both functions pass the command to mciSendString with a 128-byte reply
// buffer of their own and return its result unchanged.
#ifndef QUAVLET_MCIBRIDGE_CUEPORT_H
#define QUAVLET_MCIBRIDGE_CUEPORT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Sends `command`; the reply is dropped.
uint32_t PLAYMESSAGE(uintptr_t callbackWindow, const char* command);

// Sends `command` and copies the reply into `reply` (at least 20 bytes),
// byte by byte up to and including its NUL, but never more than 20 bytes:
// a reply of 20 characters or more arrives without a NUL.
uint32_t GETPLAYMESSAGE(uintptr_t callbackWindow, const char* command, char* reply);

// The types the composer binds them under.
typedef uint32_t (*PlayMessageFn)(uintptr_t, const char*);
typedef uint32_t (*GetPlayMessageFn)(uintptr_t, const char*, char*);

#ifdef __cplusplus
}
#endif

#endif
