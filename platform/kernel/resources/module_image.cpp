/*
 * Turns module images, string blocks, dialog templates and icons into little-endian bytes and
 * back. Encoders append to a Writer and return its buffer; decoders pull the same fields in the
 * same order through a Reader whose failure flag sticks, so they can read several values and test
 * the flag afterwards. DecodeImage builds on ReadDirectory, which checks an entry's range before
 * its bytes are copied. Changing the order or width of a field on one side alone makes stored data
 * unreadable.
 */
#include "kernel/resources/module_image.h"

#include <algorithm>

namespace kernel::image {
namespace {

constexpr char Magic[4] = {'Z', 'M', 'O', 'D'};
constexpr uint32_t Version = 1;

// Splits numbers by shifts instead of copying them from memory, so the output is low byte first
// whatever the host's byte order.
class Writer {
  public:
    void u8(uint8_t v) { bytes_.push_back(v); }
    void u16(uint16_t v) {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    // The cast keeps the bit pattern: -2 becomes 0xFFFE, is stored as FE FF, and Reader::i16 turns
    // it back into -2.
    void i16(int16_t v) { u16(uint16_t(v)); }
    void u32(uint32_t v) {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    }
    void str(const std::string& s) {
        // Texts longer than a u16 count cannot be stored; the compiler refuses them first.
        u16(uint16_t(s.size()));
        bytes_.insert(bytes_.end(), s.begin(), s.begin() + std::min<size_t>(s.size(), 0xFFFF));
    }
    // Number 5 is stored as 00 05 00, and the name "T" as 01 01 00 54. The leading kind byte tells
    // Reader::id which form follows.
    void id(const ResourceId& r) {
        if (r.isNumber) {
            u8(0);
            u16(r.number);
        } else {
            u8(1);
            str(r.name);
        }
    }
    void raw(const void* data, size_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    size_t size() const { return bytes_.size(); }
    // Overwrites four bytes that were already written, so `at` must be a position noted just
    // before a u32 went in. The byte order has to match that of u32.
    void patch32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes_[at + i] = uint8_t(v >> (8 * i));
    }
    // Moves the buffer out, so this is the last call on a Writer.
    std::vector<uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

// Reads with bounds checks; once a read fails every later read fails too.
class Reader {
  public:
    Reader(const uint8_t* bytes, size_t size) : p_(bytes), size_(size) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return ok_ && at_ == size_; }

    uint8_t u8() {
        if (!need(1)) return 0;
        return p_[at_++];
    }
    uint16_t u16() {
        // Separate statements fix the order of the two reads; inside one expression the compiler
        // could evaluate either call first.
        uint16_t lo = u8();
        uint16_t hi = u8();
        return uint16_t(lo | (hi << 8));
    }
    int16_t i16() { return int16_t(u16()); }
    uint32_t u32() {
        uint32_t lo = u16();
        uint32_t hi = u16();
        return lo | (hi << 16);
    }
    std::string str() {
        // After a failed read n is 0, and need(0) still reports the earlier failure, so the result
        // is an empty string.
        uint16_t n = u16();
        if (!need(n)) return {};
        std::string s(reinterpret_cast<const char*>(p_ + at_), n);
        at_ += n;
        return s;
    }
    ResourceId id() {
        uint8_t kind = u8();
        if (kind == 0) return ResourceId::Number(u16());
        if (kind == 1) return ResourceId::Named(str());
        // An unknown kind gives no way to tell how many bytes follow, so the whole read is failed.
        ok_ = false;
        return {};
    }
    // Reads into a record's field, so that one field list serves both directions.
    void i16(int16_t& out) { out = i16(); }
    void u32(uint32_t& out) { out = u32(); }
    void str(std::string& out) { out = str(); }

    bool magic() {
        if (!need(4)) return false;
        for (int i = 0; i < 4; ++i)
            if (p_[at_ + i] != uint8_t(Magic[i])) return ok_ = false;
        at_ += 4;
        return true;
    }

  private:
    bool need(size_t n) {
        // Compares n with what is left rather than adding it to at_, which could overflow. The
        // subtraction cannot wrap, because at_ advances only after this check and so stays within
        // size_.
        if (!ok_ || size_ - at_ < n) ok_ = false;
        return ok_;
    }

    // Borrowed, not owned: the caller's bytes must outlive the Reader.
    const uint8_t* p_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

// The fixed fields of a dialog template and of each of its items, in their stored
// order. The same lists drive encoding (a Writer over const records) and decoding (a
// Reader into fresh ones), so the two directions cannot disagree.
template <typename Io, typename Dialog> void DialogFields(Io& io, Dialog& d) {
    io.u32(d.style);
    io.u32(d.exStyle);
    io.i16(d.x);
    io.i16(d.y);
    io.i16(d.width);
    io.i16(d.height);
    io.str(d.caption);
    io.str(d.fontName);
    io.i16(d.pointSize);
}

template <typename Io, typename Item> void DialogItemFields(Io& io, Item& item) {
    io.i16(item.id);
    io.str(item.className);
    io.str(item.text);
    io.u32(item.style);
    io.u32(item.exStyle);
    io.i16(item.x);
    io.i16(item.y);
    io.i16(item.width);
    io.i16(item.height);
}

} // namespace

std::vector<uint8_t> EncodeImage(const ModuleImage& image) {
    Writer w;
    w.raw(Magic, 4);
    w.u32(Version);
    w.str(image.moduleName);
    w.str(image.description);
    w.u32(uint32_t(image.resources.size()));
    // Data offsets are unknown until the whole directory is written, since ids vary in length. The
    // first loop leaves a zero in each offset field and notes its position; the second fills it in
    // as the data is appended.
    std::vector<size_t> offsetFields;
    for (const Resource& r : image.resources) {
        w.id(r.type);
        w.id(r.name);
        offsetFields.push_back(w.size());
        w.u32(0);
        w.u32(uint32_t(r.data.size()));
    }
    for (size_t i = 0; i < image.resources.size(); ++i) {
        w.patch32(offsetFields[i], uint32_t(w.size()));
        w.raw(image.resources[i].data.data(), image.resources[i].data.size());
    }
    return w.take();
}

// Bytes after the directory are not required to be used up, because resource data follows it.
// Entries keep the order in which they were stored.
std::optional<ImageDirectory> ReadDirectory(const uint8_t* bytes, size_t size) {
    Reader r(bytes, size);
    if (!r.magic() || r.u32() != Version) return std::nullopt;
    ImageDirectory dir;
    dir.moduleName = r.str();
    dir.description = r.str();
    uint32_t count = r.u32();
    // Each entry takes at least 14 bytes, which bounds a corrupt count.
    if (!r.ok() || count > size / 14) return std::nullopt;
    for (uint32_t i = 0; i < count && r.ok(); ++i) {
        ResourceEntry e;
        e.type = r.id();
        e.name = r.id();
        e.offset = r.u32();
        e.size = r.u32();
        // Testing the offset first keeps size - e.offset from wrapping. With size 36 and offset
        // 32, an entry size of 4 passes and 5 is refused.
        if (e.offset > size || e.size > size - e.offset) return std::nullopt;
        dir.entries.push_back(std::move(e));
    }
    // A read that fails inside the loop yields zeros, which pass the range test, so the partial
    // directory is dropped here.
    if (!r.ok()) return std::nullopt;
    return dir;
}

// Copies each resource's bytes, so the result does not depend on the input buffer afterwards.
std::optional<ModuleImage> DecodeImage(const uint8_t* bytes, size_t size) {
    std::optional<ImageDirectory> dir = ReadDirectory(bytes, size);
    if (!dir) return std::nullopt;
    ModuleImage image;
    image.moduleName = dir->moduleName;
    image.description = dir->description;
    for (const ResourceEntry& e : dir->entries)
        image.resources.push_back(
            {e.type, e.name, std::vector<uint8_t>(bytes + e.offset, bytes + e.offset + e.size)});
    return image;
}

std::vector<uint8_t> EncodeStringBlock(const StringBlock& block) {
    Writer w;
    for (const std::string& s : block)
        w.str(s);
    return w.take();
}

std::optional<StringBlock> DecodeStringBlock(const uint8_t* bytes, size_t size) {
    Reader r(bytes, size);
    StringBlock block;
    // Sixteen strings are read without a stored count; an empty slot still takes its two length
    // bytes, so the shortest valid block is 32 bytes.
    for (std::string& s : block)
        s = r.str();
    if (!r.atEnd()) return std::nullopt;
    return block;
}

std::vector<uint8_t> EncodeDialog(const DialogTemplate& d) {
    Writer w;
    DialogFields(w, d);
    w.u16(uint16_t(d.items.size()));
    for (const DialogItemTemplate& item : d.items)
        DialogItemFields(w, item);
    return w.take();
}

std::optional<DialogTemplate> DecodeDialog(const uint8_t* bytes, size_t size) {
    Reader r(bytes, size);
    DialogTemplate d;
    DialogFields(r, d);
    uint16_t count = r.u16();
    // Stops at the first failed read, so a large count over short input does not add thousands of
    // empty items. The incomplete dialog is then refused by atEnd, as are leftover bytes.
    for (uint16_t i = 0; i < count && r.ok(); ++i) {
        DialogItemTemplate item;
        DialogItemFields(r, item);
        d.items.push_back(std::move(item));
    }
    if (!r.atEnd()) return std::nullopt;
    return d;
}

std::vector<uint8_t> EncodeIcon(const IconImage& icon) {
    Writer w;
    w.u16(uint16_t(icon.width));
    w.u16(uint16_t(icon.height));
    for (uint32_t p : icon.pixels)
        w.u32(p & 0xFFFFFF);
    for (bool o : icon.opaque)
        w.u8(o ? 1 : 0);
    return w.take();
}

std::optional<IconImage> DecodeIcon(const uint8_t* bytes, size_t size) {
    Reader r(bytes, size);
    IconImage icon;
    icon.width = r.u16();
    icon.height = r.u16();
    // Checked before the sizes are multiplied and the vectors allocated, which caps n at 256 * 256
    // = 65536.
    if (!r.ok() || icon.width < 1 || icon.width > 256 || icon.height < 1 || icon.height > 256)
        return std::nullopt;
    size_t n = size_t(icon.width) * size_t(icon.height);
    // Four header bytes, then four for the colour and one for the mask per pixel: a 32 by 32 icon
    // must be exactly 4 + 1024 * 5 = 5124 bytes.
    if (size != 4 + n * 5) return std::nullopt;
    icon.pixels.resize(n);
    for (uint32_t& p : icon.pixels)
        p = r.u32() & 0xFFFFFF;
    icon.opaque.resize(n);
    for (size_t i = 0; i < n; ++i)
        icon.opaque[i] = r.u8() != 0;
    if (!r.atEnd()) return std::nullopt;
    return icon;
}

} // namespace kernel::image
