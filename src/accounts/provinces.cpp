/*
 * Supplies the fixed list of the Spanish provinces, each item a two-digit code, " - " and the
 * name, sorted by name.
 */
#include "accounts/provinces.h"

namespace lodrix {

using namespace Qt::StringLiterals;

const QStringList& GETPROVINCIAS()
{
    // Built once, on the first call, and returned by reference. Because it is sorted by name and
    // not by code, an item's index is not its code: index 4 is "33 - ASTURIAS", and "ILLES
    // BALEARS" (07) sits under I.
    static const QStringList provinces = {
        u"01 - ALAVA/ARABA"_s,  u"02 - ALBACETE"_s,     u"03 - ALICANTE"_s,    u"04 - ALMERIA"_s,
        u"33 - ASTURIAS"_s,     u"05 - AVILA"_s,        u"06 - BADAJOZ"_s,     u"08 - BARCELONA"_s,
        u"09 - BURGOS"_s,       u"10 - CACERES"_s,      u"11 - CADIZ"_s,       u"39 - CANTABRIA"_s,
        u"12 - CASTELLON"_s,    u"51 - CEUTA"_s,        u"13 - CIUDAD REAL"_s, u"14 - CORDOBA"_s,
        u"15 - CORUÑA, A"_s,    u"16 - CUENCA"_s,       u"17 - GIRONA"_s,      u"18 - GRANADA"_s,
        u"19 - GUADALAJARA"_s,  u"20 - GUIPUZCOA"_s,    u"21 - HUELVA"_s,      u"22 - HUESCA"_s,
        u"07 - ILLES BALEARS"_s, u"23 - JAEN"_s,        u"24 - LEON"_s,        u"25 - LLEIDA"_s,
        u"27 - LUGO"_s,         u"28 - MADRID"_s,       u"29 - MALAGA"_s,      u"52 - MELILLA"_s,
        u"30 - MURCIA"_s,       u"31 - NAVARRA"_s,      u"32 - OURENSE"_s,     u"34 - PALENCIA"_s,
        u"35 - PALMAS, LAS"_s,  u"36 - PONTEVEDRA"_s,   u"26 - RIOJA, LA"_s,   u"37 - SALAMANCA"_s,
        u"38 - S.C.TENERIFE"_s, u"40 - SEGOVIA"_s,      u"41 - SEVILLA"_s,     u"42 - SORIA"_s,
        u"43 - TARRAGONA"_s,    u"44 - TERUEL"_s,       u"45 - TOLEDO"_s,      u"46 - VALENCIA"_s,
        u"47 - VALLADOLID"_s,   u"48 - VIZCAYA"_s,      u"49 - ZAMORA"_s,      u"50 - ZARAGOZA"_s,
    };
    return provinces;
}

}  // namespace lodrix
