#include "printforms/qrpaint.h"

#include "printforms/items.h"
#include "printforms/paintcontext.h"

#include <QPainter>
#include <memory>
#include <qrencode.h>

namespace lodrix {

namespace {

constexpr qsizetype kMaxQrCharacters = 7089;

QRecLevel recLevel(QrLevel level)
{
    switch (level) {
    case QrLevel::L: return QR_ECLEVEL_L;
    case QrLevel::Q: return QR_ECLEVEL_Q;
    case QrLevel::H: return QR_ECLEVEL_H;
    case QrLevel::M: break;
    }
    return QR_ECLEVEL_M;
}

// Edge i of n equal parts of [start, start + extent), rounded to pixels.
int edge(int start, int extent, int i, int n)
{
    return start + int(std::lround(double(extent) * i / n));
}

}  // namespace

QrText splitQrText(const QString& text)
{
    const qsizetype n = text.size();
    if (n >= 2 && text[n - 2] == u',' && text[n - 1] >= u'1' && text[n - 1] <= u'4') {
        static constexpr QrLevel levels[] = {QrLevel::L, QrLevel::M, QrLevel::Q, QrLevel::H};
        return {text.left(n - 2), levels[text[n - 1].unicode() - u'1']};
    }
    return {text, QrLevel::M};
}

QrText qrTextOf(const QString& stored, const QString& printed)
{
    const QrText split = splitQrText(stored);
    QrText qr{printed, split.level};
    // The suffix is the stored text's own last two characters, left as they
    // were by the substitution of its fields.
    if (split.code.size() != stored.size() && printed.endsWith(stored.right(2)))
        qr.code.chop(2);
    return qr;
}

QrSymbol encodeQr(const QrText& text)
{
    if (text.code.isEmpty() || text.code.size() > kMaxQrCharacters)
        return {};
    const QByteArray bytes = text.code.toUtf8();
    // The encoder picks numeric, alphanumeric or byte runs by the characters;
    // a zero byte would end its text, so such data goes whole as bytes.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        bytes.contains('\0')
            ? QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                                recLevel(text.level))
            : QRcode_encodeString(bytes.constData(), 0, recLevel(text.level), QR_MODE_8, 1),
        &QRcode_free);
    if (!code)
        return {};
    QrSymbol symbol;
    symbol.side = code->width;
    symbol.dark.resize(size_t(code->width) * size_t(code->width));
    for (size_t i = 0; i < symbol.dark.size(); ++i)
        symbol.dark[i] = code->data[i] & 1;
    return symbol;
}

void paintQrItem(QPainter& painter, const QVImpresoItem& item, const QString& text, const QRect& rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const QrSymbol symbol = encodeQr(qrTextOf(item.Texto, text));
    if (symbol.side == 0)
        return;
    const QColor dark = windowsColor(item.Color).isValid() ? windowsColor(item.Color) : QColor(Qt::black);
    const QColor light = windowsColor(item.ColorFondo).isValid() ? windowsColor(item.ColorFondo) : QColor(Qt::white);
    const int n = symbol.side;
    for (int row = 0; row < n; ++row) {
        const int top = edge(rect.top(), rect.height(), row, n), bottom = edge(rect.top(), rect.height(), row + 1, n);
        for (int col = 0; col < n; ++col) {
            const int left = edge(rect.left(), rect.width(), col, n), right = edge(rect.left(), rect.width(), col + 1, n);
            painter.fillRect(QRect(left, top, right - left, bottom - top), symbol.dark[size_t(row) * n + col] ? dark : light);
        }
    }
}

}  // namespace lodrix
