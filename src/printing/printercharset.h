#pragma once
// The characters a dot-matrix printer shows for each byte: the ANSI table
// (Windows-1252 with pictographs and box drawing in its control and unused
// positions) and the OEM table (code page 437 with a few Spanish changes).

namespace lodrix {

char16_t ansiPrinterChar(unsigned char byte);
char16_t oemPrinterChar(unsigned char byte);

}  // namespace lodrix
