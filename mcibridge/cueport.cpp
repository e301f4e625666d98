/*
 * Forwards command strings to mciSendString; the two entry points differ only in whether part of
 * the reply reaches the caller.
 */
#include "mcibridge/cueport.h"

#include "platform/mci/mci.h"

namespace {

constexpr unsigned kReplySize = 128;
constexpr unsigned kCopyLimit = 20;

}  // namespace

extern "C" uint32_t PLAYMESSAGE(uintptr_t callbackWindow, const char* command) {
  char reply[kReplySize] = {};
  return mciSendString(command, reply, kReplySize, callbackWindow);
}

extern "C" uint32_t GETPLAYMESSAGE(uintptr_t callbackWindow, const char* command, char* reply) {
  char own[kReplySize] = {};
  uint32_t result = mciSendString(command, own, kReplySize, callbackWindow);
  // A null reply skips only the copy; the command has run by then.
  if (reply) {
    for (unsigned i = 0; i < kCopyLimit; ++i) {
      reply[i] = own[i];
      if (own[i] == '\0') break;
    }
  }
  return result;
}
