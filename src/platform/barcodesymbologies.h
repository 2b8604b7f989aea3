#pragma once
// The encoders of each symbology family, behind encodeBarcode.

#include "platform/barcodeencoder.h"

#include <QString>

namespace lodrix::barcode {

enum class Code128Set { Auto, A, B, C };

QString encodeCode39(const QString& code, bool withCheck);
QString encodeCode128(const QString& code, Code128Set set);
QString encodeEan13(const QString& code);
BarcodeModules encodeEan8(const QString& code);
BarcodeModules encodeUpcA(const QString& code);
QString encodeEan5(const QString& code);
QString encodeCodabar(const QString& code);
QString encodeIndustrial25(const QString& code, bool withCheck);
QString encodeInterleaved25(const QString& code, bool withCheck);
QString encodeMatrix25(const QString& code, bool withCheck);

// Shared by the families: a digit's value, 0 for anything else.
int digitValue(QChar ch);
// Modulo-10 check with weights 3 and 1 from the rightmost digit.
int weightedCheckDigit(QStringView digits);
// Elements given as "1" wide and "0" narrow, alternately bar and space
// (starting with a bar), into modules of 3 and 1.
QString elementsToModules(QStringView elements);

}  // namespace lodrix::barcode
