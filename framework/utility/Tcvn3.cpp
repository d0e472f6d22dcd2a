// TCVN3 (VN3 table of TCVN 5712:1993) to Unicode.

#include "framework/utility/Zkutility.h"

namespace {

struct Tcvn3Code {
    unsigned char code;
    char16_t unicode;
};

// The 73 codes whose letter differs from the character of the same number. 0xFD (ý) is the
// same in both tables.
constexpr Tcvn3Code kTable[] = {
    {0xA1, u'Ă'}, {0xA2, u'Â'}, {0xA3, u'Ê'}, {0xA4, u'Ô'}, {0xA5, u'Ơ'}, {0xA6, u'Ư'}, {0xA7, u'Đ'},
    {0xA8, u'ă'}, {0xA9, u'â'}, {0xAA, u'ê'}, {0xAB, u'ô'}, {0xAC, u'ơ'}, {0xAD, u'ư'}, {0xAE, u'đ'},
    // a
    {0xB5, u'à'}, {0xB6, u'ả'}, {0xB7, u'ã'}, {0xB8, u'á'}, {0xB9, u'ạ'},
    // ă
    {0xBB, u'ằ'}, {0xBC, u'ẳ'}, {0xBD, u'ẵ'}, {0xBE, u'ắ'}, {0xC6, u'ặ'},
    // â
    {0xC7, u'ầ'}, {0xC8, u'ẩ'}, {0xC9, u'ẫ'}, {0xCA, u'ấ'}, {0xCB, u'ậ'},
    // e
    {0xCC, u'è'}, {0xCE, u'ẻ'}, {0xCF, u'ẽ'}, {0xD0, u'é'}, {0xD1, u'ẹ'},
    // ê
    {0xD2, u'ề'}, {0xD3, u'ể'}, {0xD4, u'ễ'}, {0xD5, u'ế'}, {0xD6, u'ệ'},
    // i
    {0xD7, u'ì'}, {0xD8, u'ỉ'}, {0xDC, u'ĩ'}, {0xDD, u'í'}, {0xDE, u'ị'},
    // o
    {0xDF, u'ò'}, {0xE1, u'ỏ'}, {0xE2, u'õ'}, {0xE3, u'ó'}, {0xE4, u'ọ'},
    // ô
    {0xE5, u'ồ'}, {0xE6, u'ổ'}, {0xE7, u'ỗ'}, {0xE8, u'ố'}, {0xE9, u'ộ'},
    // ơ
    {0xEA, u'ờ'}, {0xEB, u'ở'}, {0xEC, u'ỡ'}, {0xED, u'ớ'}, {0xEE, u'ợ'},
    // u
    {0xEF, u'ù'}, {0xF1, u'ủ'}, {0xF2, u'ũ'}, {0xF3, u'ú'}, {0xF4, u'ụ'},
    // ư
    {0xF5, u'ừ'}, {0xF6, u'ử'}, {0xF7, u'ữ'}, {0xF8, u'ứ'}, {0xF9, u'ự'},
    // y (0xFD ý unchanged)
    {0xFA, u'ỳ'}, {0xFB, u'ỷ'}, {0xFC, u'ỹ'}, {0xFE, u'ỵ'},
};
static_assert(std::size(kTable) == 73);

struct Tcvn3Map {
    char16_t to[256];
    constexpr Tcvn3Map() : to()
    {
        for (int i = 0; i < 256; ++i)
            to[i] = char16_t(i);
        for (const Tcvn3Code& c : kTable)
            to[c.code] = c.unicode;
    }
};

constexpr Tcvn3Map kMap;

}  // namespace

QString Tcvn3ToUnicode(const QString& S)
{
    QString out = S;
    for (QChar& c : out)
        if (c.unicode() < 256)
            c = QChar(kMap.to[c.unicode()]);
    return out;
}
