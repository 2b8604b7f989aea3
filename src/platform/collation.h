#pragma once
// The Spanish letter order used for every comparison and sort of text in
// memory: accented vowels right after their base letter, Ç after C, Ñ after N.

#include <QString>

namespace lodrix {

enum class CaseMode { Sensitive, Insensitive };

// <0, 0, >0 like strcmp.
int compareSpanish(QStringView a, QStringView b, CaseMode mode = CaseMode::Sensitive);

// The same order on Windows-1252 bytes, for the database collations.
int compareSpanish1252(const unsigned char* a, int aLen, const unsigned char* b, int bLen, CaseMode mode);

struct SpanishLess {
    CaseMode mode = CaseMode::Sensitive;
    bool operator()(const QString& a, const QString& b) const { return compareSpanish(a, b, mode) < 0; }
};

}  // namespace lodrix
