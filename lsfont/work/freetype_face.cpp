// SPDX-License-Identifier: GPL-2.0-or-later
#include "freetype_face.hpp"

#include <algorithm>
#include <limits>
#include <utility>

namespace lsfont {

namespace {

constexpr std::size_t WINDOW_BYTES = 16 << 10;
constexpr std::uint64_t WINDOW_ALIGNMENT = 4 << 10;

// The window that holds [offset, offset + wanted), read in place of the one least lately used
// where none does.
const ReadWindow& window_for(FontStream& s, std::uint64_t offset, std::size_t wanted) {
    ReadWindow* chosen = &s.windows[0];
    for (ReadWindow& w : s.windows) {
        if (w.filled != 0 && offset >= w.start && offset + wanted <= w.start + w.filled) {
            w.last_use = ++s.uses;
            return w;
        }
        if (w.last_use < chosen->last_use)
            chosen = &w;
    }
    chosen->start = offset / WINDOW_ALIGNMENT * WINDOW_ALIGNMENT;
    if (!chosen->bytes)
        chosen->bytes.reset(new std::uint8_t[WINDOW_BYTES]);
    const auto room = static_cast<std::size_t>(
        std::min<std::uint64_t>(WINDOW_BYTES, s.stream.size - chosen->start));
    chosen->filled = s.bytes->read_at(chosen->start, {chosen->bytes.get(), room});
    chosen->last_use = ++s.uses;
    return *chosen;
}

// FreeType's reading call: a count of 0 is a seek, which fails only past the end.
unsigned long read_stream(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                          unsigned long count) {
    if (count == 0)
        return offset > stream->size ? 1 : 0;
    if (offset >= stream->size)
        return 0;
    auto* s = static_cast<FontStream*>(stream->descriptor.pointer);
    const std::size_t wanted = static_cast<std::size_t>(std::min(count, stream->size - offset));
    // Large reads (a whole table) go straight to their buffer.
    // Either count is at most `count`, an unsigned long.
    if (wanted > WINDOW_BYTES / 2)
        return static_cast<unsigned long>(s->bytes->read_at(offset, {buffer, wanted}));
    const ReadWindow& w = window_for(*s, offset, wanted);
    const std::uint64_t end = w.start + w.filled;
    const std::size_t got =
        offset < end ? static_cast<std::size_t>(std::min<std::uint64_t>(wanted, end - offset)) : 0;
    std::copy_n(w.bytes.get() + (offset - w.start), got, buffer);
    return static_cast<unsigned long>(got);
}

} // namespace

Face::Face(Face&& other) noexcept
    : stream(std::move(other.stream)), face(std::exchange(other.face, nullptr)) {}

Face& Face::operator=(Face&& other) noexcept {
    if (this != &other) {
        if (face)
            FT_Done_Face(face);
        face = std::exchange(other.face, nullptr);
        stream = std::move(other.stream);
    }
    return *this;
}

Face::~Face() {
    if (face)
        FT_Done_Face(face);
}

Face open_face(FT_Library library, const FontBytes& bytes, long index) {
    Face opened;
    FT_Open_Args args{};
    if (bytes.read_at) {
        // FreeType keeps a stream's size in an unsigned long; the caller caps a font far below.
        if (bytes.size > std::numeric_limits<unsigned long>::max())
            return opened;
        opened.stream = std::make_unique<FontStream>();
        opened.stream->bytes = &bytes;
        FT_StreamRec& stream = opened.stream->stream;
        stream.size = static_cast<unsigned long>(bytes.size);
        stream.descriptor.pointer = opened.stream.get();
        stream.read = read_stream;
        args.flags = FT_OPEN_STREAM;
        args.stream = &stream;
    } else {
        args.flags = FT_OPEN_MEMORY;
        args.memory_base = bytes.memory.data();
        args.memory_size = static_cast<FT_Long>(bytes.memory.size());
    }
    if (FT_Open_Face(library, &args, index, &opened.face) != 0) {
        opened.face = nullptr;
        opened.stream.reset();
    }
    return opened;
}

} // namespace lsfont
