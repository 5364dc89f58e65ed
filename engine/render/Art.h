#pragma once
// Sprite pictures: pixel art written as text (a palette and rows of characters, see
// docs/assets.md) or PNG files. Both come out as plain RGBA pixels for the renderer.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hop {

struct Picture {
    int width = 0, height = 0;
    /// Red, green, blue, alpha bytes, row after row from the top.
    std::vector<uint8_t> rgba;
    /// Interface pictures: how many pixels at each edge keep their size when the picture is
    /// stretched over a larger rectangle (the corners stay sharp); 0 stretches the whole.
    int border = 0;

    uint32_t pixel(int x, int y) const;  // 0xRRGGBBAA
};

/// Reads pixel art text. Throws AssetError naming the file and line.
Picture parseArt(std::string_view text, const std::string& fileName);

/// Reads a sprite file: .txt pixel art or .png. Throws AssetError.
Picture readPicture(const std::filesystem::path& file);

}  // namespace hop
