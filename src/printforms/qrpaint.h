#pragma once
// The QR code item: the symbol stretched over the whole rectangle, one
// filled rectangle per module, no quiet zone.

#include <QRect>
#include <QString>
#include <vector>

class QPainter;

namespace lodrix {

class QVImpresoItem;

enum class QrLevel { L, M, Q, H };

struct QrText {
    QString code;
    QrLevel level = QrLevel::M;
};

// The level comes only from a final comma and one digit 1-4 ("HELLO,4" is
// "HELLO" at H); any other text is the code, whole, at level M.
QrText splitQrText(const QString& text);
// The code and level of an item whose stored text became `printed` once its
// fields were substituted: the level is read from the stored text only, so
// a field value ending in a comma and a digit stays whole.
QrText qrTextOf(const QString& stored, const QString& printed);

// The module matrix of the text in UTF-8 (row after row, true for dark),
// with its side; side 0 when the text is empty or does not fit version 40.
struct QrSymbol {
    int side = 0;
    std::vector<bool> dark;
};
QrSymbol encodeQr(const QrText& text);

void paintQrItem(QPainter& painter, const QVImpresoItem& item, const QString& text, const QRect& rect);

}  // namespace lodrix
