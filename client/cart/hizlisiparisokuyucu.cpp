/*
 * Turns a quick-order list of codes and quantities, pasted or loaded from a file, into numbered
 * THizliSatir lines, and finds the exact matches of a code in a stock search. Text goes through
 * HizliMetinCoz, then HizliAlanlaraAyir into field records, then HizliSatirlaraCevir, which finds
 * a header, checks each line and applies the line limit. An .xlsx sheet is read with libzip and
 * QXmlStreamReader into the same records, so both paths end in that one step. HizliKodAnahtari's
 * folded form is used both for header captions and in TamEslesenler. Archive and XML faults are
 * thrown as platform::Exception, which HizliDosyaOku turns into THizliOkuma::Hata.
 */
#include "hizlisiparisokuyucu.h"

#include "exception.h"
#include "table.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <array>
#include <limits>
#include <memory>
#include <zip.h>

namespace {

// A text that is only a header's caption in HizliKodAnahtari's form.
const QStringList KodBasliklari = {
    QStringLiteral("FINISHKOD"), QStringLiteral("FINISH KOD"), QStringLiteral("KOD"),
    QStringLiteral("KODU"),      QStringLiteral("STOK KODU"),  QStringLiteral("STOKKODU"),
    QStringLiteral("ÜRÜN KODU"), QStringLiteral("URUN KODU"),  QStringLiteral("PARÇA NO"),
    QStringLiteral("PARCA NO"),  QStringLiteral("PARÇA KODU"), QStringLiteral("PARCA KODU"),
    QStringLiteral("BARKOD"),    QStringLiteral("OEMNO"),      QStringLiteral("OEM NO"),
    QStringLiteral("OEM"),       QStringLiteral("CODE"),       QStringLiteral("SKU")};
const QStringList MiktarBasliklari = {QStringLiteral("MIKTAR"), QStringLiteral("ADET"),
                                      QStringLiteral("ADET."),  QStringLiteral("SIPARIŞ MIKTARI"),
                                      QStringLiteral("QTY"),    QStringLiteral("QUANTITY")};

// The first field whose caption is in `basliklar`, taking the list's order as preference.
int baslikSutunu(const QStringList &alanlar, const QStringList &basliklar)
{
    // Captions are compared after folding, so "Sipariş Miktarı" becomes "SIPARIŞ MIKTARI" and
    // matches. The outer loop walks the caption list, so with "ADET" in column 0 and "MIKTAR" in
    // column 2 the result is 2, because MIKTAR is listed first.
    for (const QString &b : basliklar)
        for (int i = 0; i < alanlar.size(); ++i)
            if (HizliKodAnahtari(alanlar[i]) == b)
                return i;
    return -1;
}

// Whole numbers above 0; a spreadsheet's "5.0" or "5,00" is a whole number too.
bool miktarOku(const QString &metin, int &miktar)
{
    // At most nine digits, so the value always fits in an int. A fraction is allowed only if it is
    // all zeros: "+5", "5.0" and "5,00" give 5, while "5,5", "-3" and "1e3" fail.
    static const QRegularExpression bicim(QStringLiteral("^\\+?(\\d{1,9})(?:[.,]0+)?$"));
    const QRegularExpressionMatch m = bicim.match(metin.trimmed());
    if (!m.hasMatch())
        return false;
    const int okunan = m.captured(1).toInt();
    // "0" and "000" pass the pattern, so zero is refused here. On any refusal `miktar` is left
    // unchanged.
    if (okunan <= 0)
        return false;
    miktar = okunan;
    return true;
}

// Trimmed non-blank fields joined by single spaces. An empty result marks a blank line, and the
// same text becomes THizliSatir::Metin.
QString satirMetni(const QStringList &alanlar)
{
    QStringList dolu;
    for (const QString &a : alanlar)
        if (!a.trimmed().isEmpty())
            dolu << a.trimmed();
    return dolu.join(QLatin1Char(' '));
}

// ------------------------------------------------------------------ xlsx

struct ZipKapatici {
    // The archive is only read, so it is closed by discarding rather than by writing changes.
    void operator()(zip_t *z) const { zip_discard(z); }
};

// Reads one archive entry whole. A missing entry throws when `gerekli` is set and otherwise gives
// an empty array, which callers treat the same as an empty entry. The 256 MiB cap is checked
// before the buffer is allocated from the stated size.
QByteArray zipOku(zip_t *z, const QString &ad, bool gerekli)
{
    zip_stat_t st;
    zip_stat_init(&st);
    const QByteArray yol = ad.toUtf8();
    if (zip_stat(z, yol.constData(), 0, &st) != 0) {
        if (gerekli)
            throw platform::Exception(QStringLiteral("Excel dosyası bozuk: %1 yok.").arg(ad));
        return {};
    }
    // A workbook part beyond this is not a list of codes.
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > 256u * 1024 * 1024)
        throw platform::Exception(QStringLiteral("Excel dosyası okunamadı: %1 çok büyük.").arg(ad));
    zip_file_t *f = zip_fopen(z, yol.constData(), 0);
    if (!f)
        throw platform::Exception(QStringLiteral("Excel dosyası okunamadı: %1.").arg(ad));
    QByteArray veri(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t okunan = zip_fread(f, veri.data(), st.size);
    zip_fclose(f);
    // A short read, or a failing one, counts as a corrupt archive, so a partly filled buffer never
    // reaches the XML reader.
    if (okunan < 0 || zip_uint64_t(okunan) != st.size)
        throw platform::Exception(QStringLiteral("Excel dosyası bozuk: %1 okunamadı.").arg(ad));
    return veri;
}

// Called after a read loop ends, so malformed or truncated XML becomes an exception instead of a
// silently short result.
void xmlHatasi(const QXmlStreamReader &x, const QString &ad)
{
    if (x.hasError())
        throw platform::Exception(QStringLiteral("Excel dosyası bozuk: %1 okunamadı (%2).").arg(ad, x.errorString()));
}

// Path inside the archive of the workbook's first sheet.
QString ilkSayfa(zip_t *z)
{
    // Two steps: the first <sheet> in workbook.xml gives a relationship id, and workbook.xml.rels
    // maps that id to the sheet's path.
    QString rid;
    {
        QXmlStreamReader x(zipOku(z, QStringLiteral("xl/workbook.xml"), true));
        // Stops at the first sheet that has an id attribute. Attributes are matched by local name,
        // so a prefixed r:id matches "id".
        while (!x.atEnd() && rid.isEmpty()) {
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet")) {
                for (const QXmlStreamAttribute &a : x.attributes())
                    if (a.name() == QLatin1String("id"))
                        rid = a.value().toString();
            }
        }
        xmlHatasi(x, QStringLiteral("xl/workbook.xml"));
    }
    if (rid.isEmpty())
        throw platform::Exception(QStringLiteral("Excel dosyasında sayfa yok."));
    QXmlStreamReader x(zipOku(z, QStringLiteral("xl/_rels/workbook.xml.rels"), true));
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship") &&
            x.attributes().value(QLatin1String("Id")) == rid) {
            QString hedef = x.attributes().value(QLatin1String("Target")).toString();
            // A leading slash means a path from the archive root: "/xl/worksheets/sheet1.xml"
            // gives "xl/worksheets/sheet1.xml". Otherwise the path is relative to xl/:
            // "worksheets/sheet1.xml" gives the same result.
            if (hedef.startsWith(QLatin1Char('/')))
                return hedef.mid(1);
            return QStringLiteral("xl/") + hedef;
        }
    }
    // Reached only when no Relationship has the id. A parse error is reported first; otherwise the
    // sheet is missing.
    xmlHatasi(x, QStringLiteral("xl/_rels/workbook.xml.rels"));
    throw platform::Exception(QStringLiteral("Excel dosyası bozuk: ilk sayfa bulunamadı."));
}

// The shared string table in document order, so a cell of type "s" with value 3 means the fourth
// <si>. Every <t> run inside one <si> is concatenated. A workbook without the table gives an empty
// list, and any "s" cell then fails in XlsxKayitlariOku.
QStringList paylasilanMetinler(zip_t *z)
{
    QStringList metinler;
    const QByteArray veri = zipOku(z, QStringLiteral("xl/sharedStrings.xml"), false);
    if (veri.isEmpty())
        return metinler;
    QXmlStreamReader x(veri);
    QString simdiki;
    bool icinde = false;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("si")) {
                simdiki.clear();
                icinde = true;
            } else if (icinde && x.name() == QLatin1String("t")) {
                // readElementText consumes the closing </t>, so only the </si> end tags reach the
                // branch below.
                simdiki += x.readElementText();
            } else if (x.name() == QLatin1String("rPh")) {
                x.skipCurrentElement(); // phonetic hints are not part of the text
            }
        } else if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("si")) {
            metinler << simdiki;
            icinde = false;
        }
    }
    xmlHatasi(x, QStringLiteral("xl/sharedStrings.xml"));
    return metinler;
}

// Column of a cell reference ("AB12" -> 27), 0-based; -1 when it is not one.
int sutunNo(QStringView ref)
{
    // Letters are read as bijective base 26. For "AB12", A gives 1 and B gives 1*26+2=28, then
    // 28-1=27. Digits end the letters.
    int n = 0, i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const char16_t c = ref[i].toUpper().unicode();
        // More than three letters, or a letter outside A–Z, means the text is not a reference.
        if (c < u'A' || c > u'Z' || i >= 3)
            return -1;
        n = n * 26 + (c - u'A' + 1);
    }
    return i == 0 ? -1 : n - 1;
}

} // namespace

QString HizliMetinCoz(const QByteArray &bytes)
{
    QByteArray veri = bytes;
    // The BOM is dropped so it does not end up as U+FEFF in the first field, where it would stop a
    // header caption from matching.
    if (veri.startsWith("\xEF\xBB\xBF"))
        veri.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString metin = utf8(veri);
    // Any invalid UTF-8 sequence switches the whole input to Windows-1254. If that codec is not
    // available, the bytes are read as Latin-1.
    if (!utf8.hasError())
        return metin;
    QStringDecoder tr("windows-1254");
    if (tr.isValid())
        return tr(veri);
    return QString::fromLatin1(veri);
}

QList<QStringList> HizliAlanlaraAyir(const QString &text)
{
    QList<QStringList> kayitlar;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // One line, up to its end outside quotes.
        qsizetype son = i;
        // A quote toggles this flag, so line breaks inside a quoted field stay in the line. A
        // quote that is never closed carries the line to the end of the text.
        bool tirnak = false;
        while (son < n) {
            const QChar c = text[son];
            if (c == QLatin1Char('"'))
                tirnak = !tirnak;
            else if (!tirnak && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
                break;
            ++son;
        }
        const QStringView satir = QStringView(text).mid(i, son - i);
        i = son;
        // "\r\n" is consumed as one line end, and a lone "\r" or "\n" as one each. "\n\r" is two
        // line ends, so it gives a blank record.
        if (i < n && text[i] == QLatin1Char('\r'))
            ++i;
        if (i < n && text[i] == QLatin1Char('\n') && (i == son || text[i - 1] == QLatin1Char('\r')))
            ++i;

        QChar ayirici;
        bool disarida = true;
        // The separator is chosen again for each line: the first of tab, semicolon or comma found
        // outside quotes. For `"1;2",5` the quoted semicolon is ignored and comma wins. With none
        // found, blanks separate the fields.
        for (QChar c : std::array{QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char(',')}) {
            disarida = true;
            for (QChar s : satir) {
                if (s == QLatin1Char('"'))
                    disarida = !disarida;
                else if (disarida && s == c) {
                    ayirici = c;
                    break;
                }
            }
            if (!ayirici.isNull())
                break;
        }
        QStringList alanlar;
        QString alan;
        // alanVar records that a field had quotes, so `""` still yields one empty field when
        // blanks are the separator.
        bool tirnakta = false, alanVar = false;
        auto bitir = [&] {
            alanlar << alan;
            alan.clear();
            alanVar = false;
        };
        for (qsizetype k = 0; k < satir.size(); ++k) {
            const QChar c = satir[k];
            if (tirnakta) {
                if (c == QLatin1Char('"')) {
                    if (k + 1 < satir.size() && satir[k + 1] == QLatin1Char('"')) {
                        alan += c;
                        ++k;
                    } else {
                        tirnakta = false;
                    }
                } else {
                    alan += c;
                }
            } else if (c == QLatin1Char('"')) {
                tirnakta = true;
                alanVar = true;
            } else if (ayirici.isNull() ? c.isSpace() : c == ayirici) {
                if (ayirici.isNull()) {
                    if (alanVar || !alan.isEmpty())
                        bitir();
                } else {
                    bitir();
                }
            } else {
                alan += c;
            }
        }
        // With a separator the last field is always added, so "a;" gives "a" and "". A line of
        // blanks alone gives an empty record.
        if (!ayirici.isNull() || alanVar || !alan.isEmpty())
            bitir();
        kayitlar << alanlar;
    }
    return kayitlar;
}

THizliOkuma HizliSatirlaraCevir(const QList<QStringList> &kayitlar)
{
    THizliOkuma o;
    // Without a recognised header, column 0 is the code and column 1 the quantity.
    int kodSutunu = 0, miktarSutunu = 1, ilk = 0;
    // The first line that is not blank may be a header.
    while (ilk < kayitlar.size() && satirMetni(kayitlar[ilk]).isEmpty())
        ++ilk;
    if (ilk < kayitlar.size()) {
        const int k = baslikSutunu(kayitlar[ilk], KodBasliklari);
        const int m = baslikSutunu(kayitlar[ilk], MiktarBasliklari);
        if (k >= 0 || m >= 0) {
            // If only a quantity caption is found, the code is column 0, or column 1 when the
            // quantity is in column 0. For example, "ADET;PARÇA" gives code column 1.
            kodSutunu = k >= 0 ? k : (m == 0 ? 1 : 0);
            miktarSutunu = m; // a header without a quantity column: one package each
            ++ilk;
        }
    }
    for (int r = ilk; r < kayitlar.size(); ++r) {
        const QStringList &alanlar = kayitlar[r];
        const QString metin = satirMetni(alanlar);
        if (metin.isEmpty())
            continue;
        // The limit counts non-blank lines. The 10001st one clears everything read so far, so the
        // input is refused as a whole.
        if (o.Satirlar.size() >= HizliSiparisEnFazlaSatir) {
            o.Satirlar.clear();
            o.Hata =
                QStringLiteral("Liste en fazla %1 satır olabilir.").arg(QLocale().toString(HizliSiparisEnFazlaSatir));
            return o;
        }
        THizliSatir s;
        // Numbered from the record index, so blank lines and the header keep their place in the
        // count. xlsx records are padded to sheet rows, so this is the row number shown in the
        // sheet.
        s.Satir = r + 1;
        s.Metin = metin;
        s.Kod = kodSutunu < alanlar.size() ? alanlar[kodSutunu].trimmed() : QString();
        const QString miktar =
            miktarSutunu >= 0 && miktarSutunu < alanlar.size() ? alanlar[miktarSutunu].trimmed() : QString();
        if (s.Kod.isEmpty())
            s.Hata = QStringLiteral("Kod yok");
        else if (s.Kod.size() > 200)
            s.Hata = QStringLiteral("Kod çok uzun");
        else if (!miktar.isEmpty() && !miktarOku(miktar, s.Miktar))
            s.Hata = QStringLiteral("Miktar 0'dan büyük bir tam sayı olmalı");
        // Lines with Hata are kept so they can be shown with their reason.
        o.Satirlar << s;
    }
    return o;
}

THizliOkuma HizliMetinOku(const QString &text)
{
    return HizliSatirlaraCevir(HizliAlanlaraAyir(text));
}

QList<QStringList> XlsxKayitlariOku(const QString &yol)
{
    int hata = 0;
    // The unique_ptr discards the archive on every exit, including each throw below.
    std::unique_ptr<zip_t, ZipKapatici> z(zip_open(QFile::encodeName(yol).constData(), ZIP_RDONLY, &hata));
    if (!z)
        throw platform::Exception(QStringLiteral("Excel dosyası açılamadı: %1").arg(QFileInfo(yol).fileName()));
    const QString sayfa = ilkSayfa(z.get());
    const QStringList metinler = paylasilanMetinler(z.get());

    QList<QStringList> kayitlar;
    QXmlStreamReader x(zipOku(z.get(), sayfa, true));
    QStringList satir;
    int satirNo = 0, sutun = 0;
    QString tur, deger;
    bool hucrede = false;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("row")) {
                bool ok = false;
                const int r = x.attributes().value(QLatin1String("r")).toInt(&ok);
                // A row without a usable r attribute follows the previous one.
                satirNo = ok && r > 0 ? r : satirNo + 1;
                // Checked before padding, so a huge row number throws without allocating thousands
                // of empty records. The limit is twice the line limit because sheet rows include
                // blank ones.
                if (satirNo > HizliSiparisEnFazlaSatir * 2)
                    throw platform::Exception(QStringLiteral("Liste en fazla %1 satır olabilir.")
                                                  .arg(QLocale().toString(HizliSiparisEnFazlaSatir)));
                // Missing rows are empty lines, so line numbers stay the sheet's.
                while (kayitlar.size() < satirNo - 1)
                    kayitlar << QStringList();
                satir.clear();
                sutun = 0;
            } else if (x.name() == QLatin1String("c")) {
                const int s = sutunNo(x.attributes().value(QLatin1String("r")));
                // Without a reference, a cell goes right after the last filled column. The
                // 1000-column cap bounds the padding below.
                sutun = s >= 0 ? s : satir.size();
                if (sutun > 1000)
                    throw platform::Exception(QStringLiteral("Excel dosyası bozuk: sütun sayısı çok fazla."));
                // Only "s" is looked up. Numbers, "str" results and inline <is><t> text keep their
                // stored text, so a quantity may arrive as "5" or "5.0".
                tur = x.attributes().value(QLatin1String("t")).toString();
                deger.clear();
                hucrede = true;
            } else if (hucrede && (x.name() == QLatin1String("v") || x.name() == QLatin1String("t"))) {
                deger += x.readElementText();
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (x.name() == QLatin1String("c")) {
                hucrede = false;
                QString metin = deger;
                // An index that is not a number, or is outside the table, is treated as a corrupt
                // workbook.
                if (tur == QLatin1String("s")) {
                    bool ok = false;
                    const int i = deger.toInt(&ok);
                    if (!ok || i < 0 || i >= metinler.size())
                        throw platform::Exception(QStringLiteral("Excel dosyası bozuk: geçersiz metin hücresi."));
                    metin = metinler[i];
                }
                // Pads skipped columns with "", so a cell in column C always lands at index 2.
                while (satir.size() <= sutun)
                    satir << QString();
                satir[sutun] = metin;
            } else if (x.name() == QLatin1String("row")) {
                kayitlar << satir;
            }
        }
    }
    xmlHatasi(x, sayfa);
    return kayitlar;
}

THizliOkuma HizliDosyaOku(const QString &yol)
{
    THizliOkuma o;
    // Lower-cased, so "LISTE.XLSX" is read as a workbook.
    const QString uzanti = QFileInfo(yol).suffix().toLower();
    try {
        if (uzanti == QLatin1String("xlsx"))
            return HizliSatirlaraCevir(XlsxKayitlariOku(yol));
        if (uzanti != QLatin1String("csv") && uzanti != QLatin1String("txt")) {
            o.Hata = QStringLiteral("Bu dosya türü okunamıyor; .csv, .txt veya .xlsx seçin.");
            return o;
        }
        QFile f(yol);
        if (!f.open(QIODevice::ReadOnly)) {
            o.Hata = QStringLiteral("Dosya açılamadı: %1").arg(QFileInfo(yol).fileName());
            return o;
        }
        // Ten thousand lines of codes are far below this.
        if (f.size() > 16 * 1024 * 1024) {
            o.Hata = QStringLiteral("Dosya çok büyük.");
            return o;
        }
        const QByteArray veri = f.readAll();
        // A NUL byte means binary data. Text saved as UTF-16 is refused here too, since its ASCII
        // characters carry zero bytes.
        if (veri.contains('\0')) {
            o.Hata = QStringLiteral("Dosya metin dosyası değil.");
            return o;
        }
        return HizliMetinOku(HizliMetinCoz(veri));
    } catch (const platform::Exception &e) {
        // Satirlar is cleared so a refused input never carries partial lines.
        o.Satirlar.clear();
        o.Hata = e.Message();
    }
    return o;
}

QString HizliKodAnahtari(const QString &kod)
{
    QString s = kod.trimmed();
    // Turkish rules first (i -> İ, ı -> I), then the dot is dropped from the capital.
    s.replace(QChar(u'i'), QChar(u'İ')).replace(QChar(u'ı'), QChar(u'I'));
    s = s.toUpper();
    s.replace(QChar(u'İ'), QChar(u'I'));
    return s;
}

int KoliyeYuvarla(int miktar, int koli)
{
    // Both values are raised to at least 1, and the sum uses 64 bits so it cannot overflow. For 7
    // and 6: (7+5)/6*6=12. For 0 and 6 the result is 6. The result is capped at the largest
    // multiple of koli that fits in an int.
    koli = qMax(1, koli);
    miktar = qMax(1, miktar);
    const qint64 yuvarlanmis = (qint64(miktar) + koli - 1) / koli * koli;
    return int(qMin<qint64>(yuvarlanmis, std::numeric_limits<int>::max() / koli * koli));
}

QList<int> TamEslesenler(const wire::Table &sonuc, const QString &kod)
{
    // Columns that are not in the search result are skipped. A null cell never matches.
    static const char *const alanlar[] = {"FINISHKOD", "BARKOD", "OEMNO", "OEM1",
                                          "OEM2",      "OEM3",   "OEM4",  "URETICIKODU"};
    const QString aranan = HizliKodAnahtari(kod);
    QList<int> satirlar;
    // A blank code matches nothing.
    if (aranan.isEmpty())
        return satirlar;
    QList<int> sutunlar;
    for (const char *a : alanlar) {
        const int c = sonuc.indexOf(QString::fromLatin1(a));
        if (c >= 0)
            sutunlar << c;
    }
    const int noSutunu = sonuc.indexOf(QStringLiteral("STOK_STOKNO"));
    QSet<qint64> gorulen;
    for (int r = 0; r < sonuc.rowCount(); ++r) {
        for (int c : sutunlar) {
            if (sonuc.isNull(r, c) || HizliKodAnahtari(sonuc.text(r, c)) != aranan)
                continue;
            // Without STOK_STOKNO the row index is the key, so every matching row is kept.
            const qint64 no = noSutunu >= 0 ? sonuc.intValue(r, noSutunu) : r;
            if (!gorulen.contains(no)) {
                gorulen.insert(no);
                satirlar << r;
            }
            // A row whose code is in several columns, such as FINISHKOD equal to BARKOD, is
            // counted once.
            break;
        }
    }
    return satirlar;
}
