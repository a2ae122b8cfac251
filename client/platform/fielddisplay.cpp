// A field's display text while a grid paints: numbers written through the field's display
// format, read once, into the painter's buffer, so a painted cell allocates no string.
#include "clientdataset.h"

#include <QStringDecoder>
#include <charconv>
#include <string_view>
#include <table.h>

namespace {

// Whether the default locale writes integers in ASCII digits with '-', as to_chars does.
bool asciiIntegers()
{
    // The cache starts at the C locale, whose integers are ASCII. Each thread checks again only
    // when the default locale changes.
    thread_local QLocale checked = QLocale::c();
    thread_local bool ascii = true;
    const QLocale now;
    if (now != checked) {
        checked = now;
        ascii = now.zeroDigit() == u"0" && now.negativeSign() == u"-";
    }
    return ascii;
}

} // namespace

void TField::SetDisplayFormat(const QString &format)
{
    FDisplayFormat = format;
    FNumberFormat.reset();
}

// Falls back to the type's default format and returns null when both formats are empty. The cached
// NumberFormat is rebuilt when the format or the default locale has changed, so the pointer stays
// valid only until the next such rebuild or until SetDisplayFormat is called.
const platform::NumberFormat *TField::numberFormat() const
{
    const QString format = FDisplayFormat.isEmpty() ? DefaultDisplayFormat() : FDisplayFormat;
    if (format.isEmpty())
        return nullptr;
    const QLocale locale;
    if (!FNumberFormat || FNumberFormat->Format() != format || FNumberFormat->Locale() != locale)
        FNumberFormat = std::make_unique<platform::NumberFormat>(format, locale);
    return FNumberFormat.get();
}

// A returned QString may point into buffer without copying, so it is valid only while buffer lives
// and stays unchanged.
QString TField::DisplayTextAt(int record, platform::TextBuffer &buffer) const
{
    const wire::ColumnData &d = checkedColumn(record);
    const size_t r = size_t(record);
    if (d.nulls[r])
        return {};
    const auto inBuffer = [&buffer] {
        return QString::fromRawData(reinterpret_cast<const QChar *>(buffer.constData()), buffer.size());
    };
    switch (FDataType) {
    case TFieldType::String: {
        std::string_view bytes;
        // Text that is not held as UTF-8 bytes is returned as stored.
        if (!d.texts.utf8(r, bytes))
            return d.texts.at(r);
        // UTF-8 never takes fewer bytes than UTF-16 takes units.
        buffer.resize(qsizetype(bytes.size()));
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QChar *const begin = reinterpret_cast<QChar *>(buffer.data());
        const QChar *const end = decoder.appendToBuffer(begin, QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        // Shrinks the buffer to the UTF-16 units the decoder actually wrote.
        buffer.resize(end - begin);
        return inBuffer();
    }
    case TFieldType::Float:
    case TFieldType::Currency:
    case TFieldType::BCD:
        if (const platform::NumberFormat *format = numberFormat()) {
            buffer.clear();
            format->Write(d.reals[r], buffer);
            return inBuffer();
        }
        break;
    case TFieldType::Integer:
    case TFieldType::LargeInt:
        if (const platform::NumberFormat *format = numberFormat()) {
            buffer.clear();
            format->Write(double(d.ints[r]), buffer);
            return inBuffer();
        }
        // Without a format, integers go through to_chars only when the locale's digits and minus
        // sign match what to_chars writes.
        if (asciiIntegers()) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, d.ints[r]).ptr;
            buffer.clear();
            for (const char *c = digits; c != end; ++c)
                buffer.append(char16_t(*c));
            return inBuffer();
        }
        break;
    default:
        break;
    }
    // Other types, and numbers that no fast path above took, go through the allocating overload.
    return DisplayTextAt(record);
}
