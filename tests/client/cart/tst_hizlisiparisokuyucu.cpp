// Reading a quick-order list: pasted text, text files in their encodings, .xlsx
// workbooks (the client's own exports included), the code fold and package rounding.
#include "clientdataset.h"
#include "datasource.h"
#include "exception.h"
#include "gridexporter.h"
#include "gridview.h"
#include "hizlisiparisokuyucu.h"
#include "table.h"
#include "testmain.h"

#include <QTemporaryDir>
#include <zip.h>

using T = wire::ColumnType;

namespace {

// "kod:miktar|kod:miktar|..." with "!" before a line that carries an error.
QString ozet(const THizliOkuma &o)
{
    // A read-level error wins over any lines: the summary is then only "HATA " followed by the
    // message.
    if (!o.Hata.isEmpty())
        return QStringLiteral("HATA ") + o.Hata;
    QStringList parca;
    // Each line becomes code:quantity, and a line that carries its own error gets a leading "!",
    // so "!AB:1" means line AB was flagged and its quantity fell back to 1.
    for (const THizliSatir &s : o.Satirlar)
        parca << (s.Hata.isEmpty() ? QString() : QStringLiteral("!")) + s.Kod + QLatin1Char(':') +
                     QString::number(s.Miktar);
    return parca.join(QLatin1Char('|'));
}

void dosyaYaz(const QString &yol, const QByteArray &veri)
{
    QFile f(yol);
    // A failed QVERIFY here marks the test failed but only leaves this helper, so the calling test
    // keeps running and then reads whatever is at the path.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(veri);
}

// A zip with the given parts, for workbooks a spreadsheet program would not write.
void zipYaz(const QString &yol, const QList<QPair<QString, QByteArray>> &parcalar)
{
    int hata = 0;
    // ZIP_TRUNCATE discards any archive already at the path, so each workbook holds only the parts
    // listed by the caller.
    zip_t *z = zip_open(QFile::encodeName(yol).constData(), ZIP_CREATE | ZIP_TRUNCATE, &hata);
    QVERIFY(z);
    // zip_source_buffer with freep 0 neither copies nor takes the bytes, and libzip reads them
    // only at zip_close; the copies kept in tut keep each part's data alive until then.
    QList<QByteArray> tut;
    for (const auto &p : parcalar) {
        tut << p.second;
        zip_source_t *s = zip_source_buffer(z, tut.last().constData(), zip_uint64_t(tut.last().size()), 0);
        // ZIP_FL_OVERWRITE lets a later part with the same name replace an earlier one instead of
        // making the add fail.
        QVERIFY(zip_file_add(z, p.first.toUtf8().constData(), s, ZIP_FL_OVERWRITE) >= 0);
    }
    // The archive is written at close, so a non-zero result here means the file on disk is not a
    // complete zip.
    QCOMPARE(zip_close(z), 0);
}

// Builds a search result with the four columns TamEslesenler matches against, one row per list:
// the first text goes in as the integer stock number and the other three as strings.
wire::Table aramaSonucu(const QList<QStringList> &satirlar)
{
    // STOK_STOKNO, FINISHKOD, OEMNO, BARKOD
    wire::Table t;
    t.addColumn({QStringLiteral("STOK_STOKNO"), T::Int32});
    t.addColumn({QStringLiteral("FINISHKOD"), T::String, 50});
    t.addColumn({QStringLiteral("OEMNO"), T::String, 50});
    t.addColumn({QStringLiteral("BARKOD"), T::String, 50});
    // Each inner list needs at least four entries; s[c] is indexed without a size check.
    for (const QStringList &s : satirlar) {
        const int r = t.appendRow();
        t.setInt(r, 0, s[0].toInt());
        for (int c = 1; c < 4; ++c)
            t.setText(r, c, s[c]);
    }
    return t;
}

} // namespace

// Each slot drives one entry point: HizliMetinOku for pasted text, HizliDosyaOku for files on
// disk, HizliKodAnahtari, KoliyeYuvarla and TamEslesenler.
class TestHizliSiparisOkuyucu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void metin_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<QString>("beklenen");
        // With a tab separator the space inside "CD 7" stays part of the code, so only the tab
        // splits code from quantity.
        QTest::newRow("sekme") << "AB-12\t4\nCD 7\t2"
                               << "AB-12:4|CD 7:2";
        QTest::newRow("noktalı virgül") << "AB-12;4\nCD;10"
                                        << "AB-12:4|CD:10";
        QTest::newRow("virgül") << "AB-12,4"
                                << "AB-12:4";
        // Leading and trailing spaces are dropped and a run of spaces acts as one separator: "
        // AB-12    4  " reads as AB-12 with 4.
        QTest::newRow("boşluklar") << "  AB-12    4  \nCD   3"
                                   << "AB-12:4|CD:3";
        // A missing quantity, or an empty one after a separator, counts as 1 and is not an error.
        QTest::newRow("miktar yok") << "AB-12\nCD;"
                                    << "AB-12:1|CD:1";
        // A first line naming the columns is skipped as a header, and the reversed ADET;KOD case
        // shows that its names, not their position, choose which column is the code.
        QTest::newRow("başlık") << "Stok Kodu;Miktar\nAB;2"
                                << "AB:2";
        QTest::newRow("başlık sırası ters") << "ADET;KOD\n5;AB"
                                            << "AB:5";
        // Double quotes keep a separator inside a field and a doubled quote stands for one quote,
        // so the codes read are AB;12 and C"D.
        QTest::newRow("tırnaklı alan") << "\"AB;12\";3\n\"C\"\"D\";1"
                                       << "AB;12:3|C\"D:1";
        // CRLF endings, empty lines and lines of only spaces are all skipped without producing
        // rows.
        QTest::newRow("CRLF ve boş satırlar") << "AB;2\r\n\r\n  \r\nCD;3\r\n"
                                              << "AB:2|CD:3";
        // Quantities pasted from a spreadsheet may carry a zero fraction with either decimal mark;
        // 5,00 and 6.0 both read as whole numbers.
        QTest::newRow("tablodan ondalık") << "AB\t5,00\nCD\t6.0"
                                          << "AB:5|CD:6";
        // Bad rows stay in the result, flagged with "!" and quantity 1: a missing code, a zero, a
        // negative, a true fraction such as 2,5, or a word.
        QTest::newRow("kod yok") << ";4"
                                 << "!:1";
        QTest::newRow("sıfır") << "AB;0"
                               << "!AB:1";
        QTest::newRow("eksi") << "AB;-3"
                              << "!AB:1";
        QTest::newRow("kesirli") << "AB;2,5"
                                 << "!AB:1";
        QTest::newRow("yazı") << "AB;iki"
                              << "!AB:1";
    }
    void metin()
    {
        QFETCH(QString, metin);
        QFETCH(QString, beklenen);
        QCOMPARE(ozet(HizliMetinOku(metin)), beklenen);
    }

    // Line numbers point at the input's own lines, blank ones and the header counted.
    void satirNumaralari()
    {
        const THizliOkuma o = HizliMetinOku(QStringLiteral("Kod;Miktar\n\nAB;1\nCD"));
        QCOMPARE(o.Satirlar.size(), 2);
        QCOMPARE(o.Satirlar[0].Satir, 3);
        QCOMPARE(o.Satirlar[1].Satir, 4);
        QCOMPARE(o.Satirlar[1].Metin, QStringLiteral("CD"));
    }

    void enFazlaSatir()
    {
        QString metin;
        // Exactly HizliSiparisEnFazlaSatir lines are accepted; one line more rejects the whole
        // list with no rows rather than cutting it short.
        for (int i = 0; i < HizliSiparisEnFazlaSatir; ++i)
            metin += QStringLiteral("K%1;1\n").arg(i);
        QCOMPARE(HizliMetinOku(metin).Satirlar.size(), HizliSiparisEnFazlaSatir);
        const THizliOkuma fazla = HizliMetinOku(metin + QStringLiteral("SON;1"));
        QVERIFY(fazla.Satirlar.isEmpty());
        // The limit is spelled out in the message text, and the text is compared literally.
        QCOMPARE(fazla.Hata, QStringLiteral("Liste en fazla 10.000 satır olabilir."));
    }

    void kodlama_data()
    {
        QTest::addColumn<QByteArray>("veri");
        // Each row holds the same code in a different byte encoding; all three must give one
        // summary, so the file reader has to tell them apart from the bytes alone.
        QTest::newRow("UTF-8") << QByteArray("\xC5\x9E\xC4\x9E\xC4\xB0-1;2\n");
        QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBF\xC5\x9E\xC4\x9E\xC4\xB0-1;2\r\n");
        QTest::newRow("Windows-1254") << QByteArray("\xDE\xD0\xDD-1;2\r\n");
    }
    void kodlama()
    {
        QFETCH(QByteArray, veri);
        QTemporaryDir dir;
        // The .csv suffix sends the file down the text path of HizliDosyaOku.
        const QString yol = dir.filePath(QStringLiteral("liste.csv"));
        dosyaYaz(yol, veri);
        QCOMPARE(ozet(HizliDosyaOku(yol)), QStringLiteral("ŞĞİ-1:2"));
    }

    // A grid exported by the client reads back with its code and quantity columns.
    void xlsxDisaAktarimiGeriOkunur()
    {
        // The description column comes first, so reading the export back has to skip it and take
        // code and quantity from the FinishKod and Miktar columns.
        TClientDataSet veri;
        veri.AddField(QStringLiteral("STOKADI"), TFieldType::String, 50);
        veri.AddField(QStringLiteral("FINISHKOD"), TFieldType::String, 50);
        veri.AddField(QStringLiteral("MIKTAR"), TFieldType::Float);
        veri.CreateDataSet();
        // The codes check that text stays text: Turkish letters with an inner space, and 00123,
        // whose leading zeros must survive the export.
        const QList<QPair<QString, double>> satirlar = {
            {QStringLiteral("AB-1"), 4}, {QStringLiteral("ışık ŞĞ"), 12}, {QStringLiteral("00123"), 1}};
        for (const auto &s : satirlar) {
            veri.Append();
            veri.FieldByName(QStringLiteral("STOKADI"))->SetAsString(QStringLiteral("Fren balatası"));
            veri.FieldByName(QStringLiteral("FINISHKOD"))->SetAsString(s.first);
            veri.FieldByName(QStringLiteral("MIKTAR"))->SetAsFloat(s.second);
            veri.Post();
        }
        TDataSource kaynak(&veri);
        TGridView view;
        view.CreateColumn(QStringLiteral("STOKADI"), QStringLiteral("Stok Açıklama"));
        view.CreateColumn(QStringLiteral("FINISHKOD"), QStringLiteral("FinishKod"));
        view.CreateColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"));
        view.SetDataSource(&kaynak);
        QTemporaryDir dir;
        // ExportToXlsx returns the path it wrote, and that path is the one read back.
        const QString yol = TGridExporter::ExportToXlsx(view, dir.filePath(QStringLiteral("sepet.xlsx")));
        QCOMPARE(ozet(HizliDosyaOku(yol)), QStringLiteral("AB-1:4|ışık ŞĞ:12|00123:1"));
    }

    // Inline strings, cells skipped, rows missing and a second sheet that is not read.
    void xlsxElYapimi()
    {
        QTemporaryDir dir;
        const QString yol = dir.filePath(QStringLiteral("el.xlsx"));
        // The workbook lists sheet A first while the relationships list B first, so the first
        // sheet has to be found through its r:id and not by part order.
        zipYaz(yol,
               {{QStringLiteral("xl/workbook.xml"), "<workbook xmlns:r=\"r\"><sheets><sheet name=\"A\" r:id=\"rId7\"/>"
                                                    "<sheet name=\"B\" r:id=\"rId8\"/></sheets></workbook>"},
                {QStringLiteral("xl/_rels/workbook.xml.rels"),
                 "<Relationships><Relationship Id=\"rId8\" Target=\"worksheets/b.xml\"/>"
                 "<Relationship Id=\"rId7\" Target=\"worksheets/a.xml\"/></Relationships>"},
                {QStringLiteral("xl/worksheets/b.xml"), "<worksheet><sheetData/></worksheet>"},
                {QStringLiteral("xl/worksheets/a.xml"),
                 "<worksheet><sheetData>"
                 "<row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>Adet</t></is></c>"
                 "<c r=\"C1\" t=\"inlineStr\"><is><t>Barkod</t></is></c></row>"
                 "<row r=\"3\"><c r=\"B3\"><v>6</v></c><c r=\"C3\" t=\"str\"><v>869</v></c></row>"
                 "</sheetData></worksheet>"}});
        // Row 1 is the header in B1 and C1, row 2 is absent and column A is never used; row 3
        // gives code 869 from a str cell and quantity 6, and the empty sheet B adds nothing.
        const THizliOkuma o = HizliDosyaOku(yol);
        QCOMPARE(ozet(o), QStringLiteral("869:6"));
        // Satir is the sheet's own row number, 3, not the position among the rows present.
        QCOMPARE(o.Satirlar[0].Satir, 3);
    }

    void bozukDosya_data()
    {
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QByteArray>("veri");
        QTest::addColumn<QString>("hata");
        // Each bad file fails as a whole with a message and no rows: a .xlsx that is not a zip, an
        // unsupported suffix, and a .csv holding a NUL byte.
        QTest::newRow("zip değil") << "a.xlsx" << QByteArray("merhaba") << "Excel dosyası açılamadı: a.xlsx";
        QTest::newRow("tür") << "a.pdf" << QByteArray("%PDF")
                             << "Bu dosya türü okunamıyor; .csv, .txt veya .xlsx seçin.";
        // The explicit length 5 keeps the NUL byte, at which a plain C string would stop.
        QTest::newRow("ikili") << "a.csv" << QByteArray("AB\0CD", 5) << "Dosya metin dosyası değil.";
    }
    void bozukDosya()
    {
        QFETCH(QString, ad);
        QFETCH(QByteArray, veri);
        QFETCH(QString, hata);
        QTemporaryDir dir;
        dosyaYaz(dir.filePath(ad), veri);
        const THizliOkuma o = HizliDosyaOku(dir.filePath(ad));
        QCOMPARE(o.Hata, hata);
        QVERIFY(o.Satirlar.isEmpty());
        // A path with no file behind it also ends in an error rather than an empty list; only that
        // the message is non-empty is checked.
        QVERIFY(!HizliDosyaOku(dir.filePath(QStringLiteral("yok.csv"))).Hata.isEmpty());
    }

    void bozukXlsx_data()
    {
        QTest::addColumn<QByteArray>("sayfa");
        QTest::addColumn<bool>("paylasilanVar");
        // Two broken sheets: XML cut off inside a row, and a shared-string cell whose index 9
        // points past the single string in the table.
        QTest::newRow("yarım XML") << QByteArray("<worksheet><sheetData><row>") << false;
        QTest::newRow("olmayan metin") << QByteArray("<worksheet><sheetData><row><c r=\"A1\" t=\"s\"><v>9</v></c>"
                                                     "</row></sheetData></worksheet>")
                                       << true;
    }
    void bozukXlsx()
    {
        QFETCH(QByteArray, sayfa);
        QFETCH(bool, paylasilanVar);
        QTemporaryDir dir;
        const QString yol = dir.filePath(QStringLiteral("b.xlsx"));
        QList<QPair<QString, QByteArray>> parcalar = {
            {QStringLiteral("xl/workbook.xml"), "<workbook><sheets><sheet id=\"rId1\"/></sheets></workbook>"},
            {QStringLiteral("xl/_rels/workbook.xml.rels"),
             "<Relationships><Relationship Id=\"rId1\" Target=\"/xl/worksheets/sheet1.xml\"/></Relationships>"},
            {QStringLiteral("xl/worksheets/sheet1.xml"), sayfa}};
        if (paylasilanVar)
            parcalar << qMakePair(QStringLiteral("xl/sharedStrings.xml"), QByteArray("<sst><si><t>A</t></si></sst>"));
        zipYaz(yol, parcalar);
        const THizliOkuma o = HizliDosyaOku(yol);
        QVERIFY(o.Satirlar.isEmpty());
        // Only the prefix is compared, so the detail after it may vary; QVERIFY2 prints the full
        // message on failure.
        QVERIFY2(o.Hata.startsWith(QStringLiteral("Excel dosyası bozuk")), qPrintable(o.Hata));
    }

    void kodAnahtari_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("esit");
        // Keys are trimmed and case-folded by Turkish rules, i with İ and ı with I, yet plain i
        // also matches I, so codes typed on a keyboard without dotted or dotless letters still
        // match.
        QTest::newRow("boşluk") << " ab-1 "
                                << "AB-1" << true;
        QTest::newRow("i/İ") << "fil"
                             << "FİL" << true;
        QTest::newRow("ı/I") << "fıl"
                             << "FIL" << true;
        QTest::newRow("noktasız klavye") << "fil"
                                         << "FIL" << true;
        QTest::newRow("ş/Ş ğ/Ğ") << "şğü"
                                 << "ŞĞÜ" << true;
        // A longer code or an inner space still makes keys differ: the key neither matches
        // prefixes nor removes spaces inside the code.
        QTest::newRow("farklı") << "AB-1"
                                << "AB-10" << false;
        QTest::newRow("iç boşluk") << "AB 1"
                                   << "AB1" << false;
    }
    void kodAnahtari()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, esit);
        QCOMPARE(HizliKodAnahtari(a) == HizliKodAnahtari(b), esit);
    }

    void koli_data()
    {
        QTest::addColumn<int>("miktar");
        QTest::addColumn<int>("koli");
        QTest::addColumn<int>("beklenen");
        // Quantities round up to whole packages: 21 with packages of 10 gives 30 and 1 with 12
        // gives 12, while a package size of 1 or 0 leaves the quantity unchanged.
        QTest::newRow("tam kat") << 20 << 10 << 20;
        QTest::newRow("yukarı") << 21 << 10 << 30;
        QTest::newRow("bir paket") << 1 << 12 << 12;
        QTest::newRow("koli 1") << 7 << 1 << 7;
        QTest::newRow("koli 0") << 7 << 0 << 7;
        // Rounding 2147483001 up to packages of 1000 would give 2147484000, past the int maximum
        // 2147483647, so the expected 2147483000 shows the result rounds down instead of
        // overflowing.
        QTest::newRow("taşmaz") << 2147483001 << 1000 << 2147483000;
    }
    void koli()
    {
        QFETCH(int, miktar);
        QFETCH(int, koli);
        QFETCH(int, beklenen);
        QCOMPARE(KoliyeYuvarla(miktar, koli), beklenen);
    }

    void tamEslesme_data()
    {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QList<int>>("satirlar");
        const QList<QStringList> sonuc = {{"1", "AB-1", "", "869001"},
                                          {"2", "AB-10", "AB-1", "869002"},
                                          {"3", "ab-100", "", "869003"},
                                          {"4", "FİL-9", "", ""}};
        // Matching is exact on the key: AB-10 finds only row 1 even though ab-100 starts with it.
        QTest::newRow("ön ek sayılmaz") << "AB-10" << QList<int>{1};
        // ab-1 hits row 0 by code and row 1 by OEM; row 4 repeats stock 1 and is left out, so each
        // stock number appears once, at its first row.
        QTest::newRow("kod ve OEM: iki stok") << "ab-1" << QList<int>{0, 1};
        // A barcode with surrounding spaces still finds row 2.
        QTest::newRow("barkod") << " 869003 " << QList<int>{2};
        QTest::newRow("Türkçe harf") << "fil-9" << QList<int>{3};
        // A code without an exact match gives an empty list, although AB is a prefix of several
        // codes.
        QTest::newRow("yok") << "AB" << QList<int>{};
    }
    void tamEslesme()
    {
        QFETCH(QString, kod);
        QFETCH(QList<int>, satirlar);
        // The fifth row repeats stock number 1 and matches AB-1 by both code and OEM, which tests
        // that duplicates collapse.
        const wire::Table t = aramaSonucu({{"1", "AB-1", "", "869001"},
                                           {"2", "AB-10", "AB-1", "869002"},
                                           {"3", "ab-100", "", "869003"},
                                           {"4", "FİL-9", "", ""},
                                           {"1", "AB-1", "AB-1", "869001"}});
        QCOMPARE(TamEslesenler(t, kod), satirlar);
    }
};

KORVEL_TEST_MAIN(TestHizliSiparisOkuyucu)
#include "tst_hizlisiparisokuyucu.moc"
