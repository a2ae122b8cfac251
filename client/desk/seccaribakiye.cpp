// The desk's road to an account's order balances.
#include "baglantiu.h"
#include "bakiyesiparisleru.h"
#include "seccariu.h"

void Tseccari::B1Click()
{
    // Account 0 as well: its window simply lists nothing.
    if (!odaktaki("CARINO").isValid() || !bag || !bilgim)
        return;
    // The window works for the focused account on a record of its own; the session's
    // record stays on the account chosen.
    TSonucBilgisi kopya;
    kopya.Kopyala(*bilgim);
    kopya.SetCARINO(odaktakiCarino());
    Tbakiyesiparisler pencere(*bag, kopya, BakiyeGorunurlugu(TBakiyeAcan::Masa, bilgim->MusteriTipi()), this);
    pencere.setWindowState(pencere.windowState() | Qt::WindowMaximized);
    pencere.BakiyeAlalim();
    pencere.exec();
}
