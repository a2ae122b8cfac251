#pragma once
// The pure pieces of the quick order: reading a list of codes and quantities from pasted
// text, a .csv/.txt file or an .xlsx workbook; the Turkish fold codes are compared in;
// the exact matches of a code among the rows of a stock search; the package rounding.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace wire {
class Table;
}

// One line of the list as read. A line with `Hata` set is shown with its reason and
// never sent.
struct THizliSatir {
    int Satir = 0;  // line (or sheet row) number in the input, from 1
    QString Metin;  // the input line as read, for the grid and the copy of what was not found
    QString Kod;    // trimmed
    int Miktar = 1; // asked quantity; a missing quantity is one package (rounded up later)
    QString Hata;
};

struct THizliOkuma {
    QList<THizliSatir> Satirlar;
    QString Hata; // the whole input was refused; Satirlar is empty then
};

// More lines than this are refused as a whole.
constexpr int HizliSiparisEnFazlaSatir = 10000;

// Bytes of a text file as text: UTF-8 (with or without BOM) when the bytes are valid
// UTF-8, otherwise Windows-1254.
QString HizliMetinCoz(const QByteArray &bytes);

// Splits text into records of fields: the separator of each line is a tab, else a
// semicolon, else a comma (outside quotes), else runs of blanks; "..." quotes a field
// ("" inside is one quote). CR, LF and CRLF end a line; blank lines give empty records.
QList<QStringList> HizliAlanlaraAyir(const QString &text);

// Records (fields per input line, numbered from 1) into list lines: a first record that
// is a header is recognised and its code and quantity columns used; otherwise the code is
// the first field and the quantity the second.
THizliOkuma HizliSatirlaraCevir(const QList<QStringList> &kayitlar);

// Pasted text.
THizliOkuma HizliMetinOku(const QString &text);
// A .csv/.txt or .xlsx file, by its extension; an unreadable or malformed file gives a
// Turkish error in Hata.
THizliOkuma HizliDosyaOku(const QString &yol);
// The first sheet of an .xlsx workbook as records of cell texts (empty cells as "").
// Throws platform::Exception with a Turkish message when the file cannot be read.
QList<QStringList> XlsxKayitlariOku(const QString &yol);

// The form codes are compared in: trimmed, upper case under Turkish rules, with dotted
// and dotless I taken as one letter (lists typed on other keyboards lose the dot).
QString HizliKodAnahtari(const QString &kod);

// The asked quantity raised to the next multiple of the package quantity (at least 1).
int KoliyeYuvarla(int miktar, int koli);

// Rows of a stock search whose code, OEM number or barcode equals `kod` after trimming,
// compared in HizliKodAnahtari's form; each item once (by STOK_STOKNO).
QList<int> TamEslesenler(const wire::Table &sonuc, const QString &kod);
