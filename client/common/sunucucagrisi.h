#pragma once
// The one way a window talks to the server: open the connection (with the connection
// opener's per-attempt messages), run the call on a proxy over it, close it, whatever
// the call does.
#include <functional>

class TServerMethods1Client;
class TOturum;
namespace platform {
class TSQLConnection;
}

// Whether a connection that cannot be opened ends with the connection-failure message
// after the per-attempt ones; Duz opens with one plain attempt instead, without messages,
// and a failure to open raises the connection's own error.
enum class TBaglantiMesaji { Yok, Son, Duz };

// Runs `cagri` over `baglanti` itself. False when the connection did not open (the opener
// has shown its messages); an exception of the call reaches the caller, and the
// connection is closed in both cases.
bool SunucuCagrisi(platform::TSQLConnection &baglanti, TBaglantiMesaji mesaj,
                   const std::function<void(TServerMethods1Client &)> &cagri);

// The same over a clone of `bagc` (of the session's connection), so a connection is never
// used by two threads; the clone goes with the call.
bool KlondaSunucuCagrisi(const platform::TSQLConnection &bagc, TBaglantiMesaji mesaj,
                         const std::function<void(TServerMethods1Client &)> &cagri);
bool KlondaSunucuCagrisi(const TOturum &oturum, TBaglantiMesaji mesaj,
                         const std::function<void(TServerMethods1Client &)> &cagri);
