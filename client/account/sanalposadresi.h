#pragma once
// The address of the wholesaler's virtual-POS page for an account.
#include <QString>

// Base (the LAN web address when `lan`, otherwise the internet payment address) +
// "zandrokart.html?carino=" + the account number + "&sube=MERKEZ&firmasi=" + the account
// name + "&bakiye=" + the status text, name and status encoded as query values: a name such
// as "A&B OTO" stays one value. Ready for the embedded view and as a browser's argument.
QString SanalPosAdresi(bool lan, qint32 carino, const QString &cariAdi, const QString &durum);
