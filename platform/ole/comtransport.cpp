// Installs the local-server transport into ole32 while this library is
// loaded.
#include "comtransport.h"

#include <internal/ole/localserver.h>

namespace {

const ole32::LocalServerTransport kTransport = {
    oleaut::local::getClassObject,
    oleaut::local::listen,
    oleaut::local::stopListening,
};

struct Installation {
  Installation() { ole32::setLocalServerTransport(&kTransport); }
  ~Installation() { ole32::setLocalServerTransport(nullptr); }
} installation;

}  // namespace
