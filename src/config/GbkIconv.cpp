#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "config/Gbk.h"
#include "config/GbkUnits.h"

namespace volten {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert to ") + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts in; an input sequence the target cannot hold is replaced by "?"
    // and skipped by skipLength(in) bytes.
    template <class Skip>
    std::string Run(std::string_view in, Skip skipLength) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.resize(in.size() * 2 + 16);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        size_t used = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + used;
            size_t dstLeft = out.size() - used;
            const size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            used = out.size() - dstLeft;
            if (r != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
            } else {
                // EILSEQ or EINVAL (truncated sequence at the end).
                const size_t skip = std::min(srcLeft, skipLength(std::string_view(src, srcLeft)));
                src += skip;
                srcLeft -= skip;
                if (out.size() - used < 1) out.resize(out.size() * 2);
                out[used++] = '?';
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t cd_;
};

// glibc calls the Windows table CP936; older systems only know GBK.
const char* GbkName() {
    static const char* name = [] {
        iconv_t cd = iconv_open("CP936", "UTF-8");
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(cd);
            return "CP936";
        }
        return "GBK";
    }();
    return name;
}

// Text of ASCII bytes only reads the same in both: most keys, section names
// and values are, and they need no converter.
bool Ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// A converter is opened for each text that needs one and closed after it:
// glibc gives every open converter a buffer of 32 KiB, which a program that
// converts a few texts now and then should not hold all day.
std::string Utf8ToGbk(std::string_view utf8) {
    if (Ascii(utf8)) return std::string(utf8);
    return Converter(GbkName(), "UTF-8").Run(utf8, Utf8UnitLength);
}

std::string GbkToUtf8(std::string_view gbk) {
    if (Ascii(gbk)) return std::string(gbk);
    return Converter("UTF-8", GbkName()).Run(gbk, GbkUnitLength);
}

}  // namespace volten
