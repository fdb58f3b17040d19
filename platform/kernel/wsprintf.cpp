// wsprintf: the platform's own small printf.
//
// An int-sized argument is a 16-bit value as on the platform, so "%u" of -1
// prints 65535 and "%d" of 65535 prints -1; the "l" size takes a 32-bit LONG.
// Conversions: d i u x X c s and %%, with the flags "-" (left-justify), "0"
// (pad with zeros) and "#" (0x before hex), a width and a precision. Any other
// character after "%" is copied as it is. The output, NUL included, is at most
// 1024 bytes, as on the platform.
#include "win16.h"

#include <cstdarg>
#include <cstdint>
#include <string_view>

namespace {

constexpr int kMaxOutput = 1024;

class Output {
  public:
    explicit Output(LPSTR buffer) : buffer_(buffer) {}

    void Put(char c) {
        if (length_ < kMaxOutput - 1) buffer_[length_++] = c;
    }
    void Repeat(char c, int count) {
        for (int i = 0; i < count; ++i)
            Put(c);
    }
    int Finish() {
        buffer_[length_] = '\0';
        return length_;
    }

  private:
    LPSTR buffer_;
    int length_ = 0;
};

struct Spec {
    bool left = false;
    bool zero = false;
    bool alternate = false;
    int width = 0;
    int precision = -1;
};

// Pads `body` (after `prefix`, a sign or "0x") to the width the conversion asks for.
void Emit(Output& out, const Spec& spec, std::string_view prefix, std::string_view body,
          int leadingZeros) {
    int length = static_cast<int>(prefix.size() + body.size()) + leadingZeros;
    int padding = spec.width > length ? spec.width - length : 0;
    if (!spec.left && !spec.zero) out.Repeat(' ', padding);
    for (char c : prefix)
        out.Put(c);
    if (!spec.left && spec.zero) out.Repeat('0', padding);
    out.Repeat('0', leadingZeros);
    for (char c : body)
        out.Put(c);
    if (spec.left) out.Repeat(' ', padding);
}

void EmitNumber(Output& out, Spec spec, uint32_t magnitude, bool negative, unsigned base,
                bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[16];
    int length = 0;
    do {
        text[sizeof text - 1 - length++] = digits[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    std::string_view body(text + sizeof text - length, static_cast<size_t>(length));
    if (spec.precision == 0 && body == "0") body = {};
    int leadingZeros = spec.precision > length ? spec.precision - length : 0;
    if (spec.precision >= 0) spec.zero = false;
    std::string_view prefix = negative ? "-" : "";
    if (base == 16 && spec.alternate) prefix = upper ? "0X" : "0x";
    Emit(out, spec, prefix, body, leadingZeros);
}

int Format(LPSTR buffer, LPCSTR format, va_list args) {
    Output out(buffer);
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out.Put(*p);
            continue;
        }
        Spec spec;
        for (++p;; ++p) {
            if (*p == '-')
                spec.left = true;
            else if (*p == '0')
                spec.zero = true;
            else if (*p == '#')
                spec.alternate = true;
            else
                break;
        }
        for (; *p >= '0' && *p <= '9'; ++p)
            spec.width = spec.width < kMaxOutput ? spec.width * 10 + (*p - '0') : spec.width;
        if (*p == '.') {
            spec.precision = 0;
            for (++p; *p >= '0' && *p <= '9'; ++p)
                spec.precision =
                    spec.precision < kMaxOutput ? spec.precision * 10 + (*p - '0') : spec.precision;
        }
        bool isLong = false;
        if (*p == 'l' || *p == 'L') {
            isLong = true;
            ++p;
        }
        switch (*p) {
        case '\0':
            return out.Finish();
        case 'd':
        case 'i': {
            int raw = va_arg(args, int);
            int32_t value = isLong ? static_cast<int32_t>(raw) : static_cast<int16_t>(raw);
            uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : value;
            EmitNumber(out, spec, magnitude, value < 0, 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            unsigned raw = va_arg(args, unsigned);
            uint32_t value = isLong ? static_cast<uint32_t>(raw) : static_cast<uint16_t>(raw);
            EmitNumber(out, spec, value, false, *p == 'u' ? 10 : 16, *p == 'X');
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(args, int));
            Emit(out, spec, {}, std::string_view(&c, 1), 0);
            break;
        }
        case 's': {
            const char* text = va_arg(args, const char*);
            std::string_view body = text ? text : "(null)";
            if (spec.precision >= 0 && static_cast<size_t>(spec.precision) < body.size())
                body = body.substr(0, static_cast<size_t>(spec.precision));
            spec.zero = false;
            Emit(out, spec, {}, body, 0);
            break;
        }
        default:
            out.Put(*p); // "%%" and anything unknown
            break;
        }
    }
    return out.Finish();
}

} // namespace

extern "C" {

int wvsprintf(LPSTR buffer, LPCSTR format, va_list args) {
    if (!buffer) return 0;
    if (!format) {
        buffer[0] = '\0';
        return 0;
    }
    return Format(buffer, format, args);
}

int wsprintf(LPSTR buffer, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    int length = wvsprintf(buffer, format, args);
    va_end(args);
    return length;
}

} // extern "C"
