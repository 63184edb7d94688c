#include "freetype_face.hpp"

#include <algorithm>
#include <limits>
#include <utility>

namespace lsfont {

namespace {

// FreeType's reading call: a count of 0 is a seek, which fails only past the end.
unsigned long read_stream(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                          unsigned long count) {
    if (count == 0)
        return offset > stream->size ? 1 : 0;
    if (offset >= stream->size)
        return 0;
    const auto* bytes = static_cast<const FontBytes*>(stream->descriptor.pointer);
    const unsigned long wanted = std::min(count, stream->size - offset);
    return bytes->read_at(offset, {buffer, static_cast<std::size_t>(wanted)});
}

} // namespace

std::vector<std::uint8_t> whole_bytes(const FontBytes& bytes) {
    if (!bytes.read_at)
        return {bytes.memory.begin(), bytes.memory.end()};
    std::vector<std::uint8_t> all(static_cast<std::size_t>(bytes.size));
    if (bytes.read_at(0, all) != all.size())
        all.clear();
    return all;
}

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
        opened.stream = std::make_unique<FT_StreamRec>();
        opened.stream->size = static_cast<unsigned long>(bytes.size);
        opened.stream->descriptor.pointer = const_cast<FontBytes*>(&bytes);
        opened.stream->read = read_stream;
        args.flags = FT_OPEN_STREAM;
        args.stream = opened.stream.get();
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
