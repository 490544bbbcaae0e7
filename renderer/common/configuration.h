#pragma once
// The renderer's three configuration records. The user configuration persists as
// "vexo.json"; the emulator and enhancement switches live only while the program runs.
// The application owns one instance of each and hands copies to its threads.
#include <cstdint>
#include <iosfwd>

#include <nlohmann/json_fwd.hpp>

namespace Vexo {

/// Emulation switches, not persisted.
struct EmulatorConfiguration {
    bool postBlendNoise = true;         // "Post Blend Noise"
    bool postBlendNoiseNegative = false; // "Post Blend Noise Negative"
    bool renderToRAM = true;            // "Render to RAM": the default while the game has not set it itself
    bool copyWithGPU = true;            // "Copy with GPU": draw tiles may sample GPU tile copies
};

enum class PresentationMode : int32_t {
    Console = 0,
    SkipBuffering = 1,
    PresentEarly = 2,
};

/// Enhancement switches, not persisted.
struct EnhancementConfiguration {
    bool reinterpretationFixULS = true;           // "Reinterpretation Fix ULS"
    PresentationMode presentationMode = PresentationMode::SkipBuffering; // "Mode##Presentation"
    bool removeBlackBorders = true;               // "Remove Black Borders"
    bool fixRectLR = true;                        // "Fix LR with Scissor": rectangle edges within a pixel of the scissor meet it
    bool f3dexForceBranch = false;                // "Force Branch": branch commands and depth branches always branch
    bool s2dexFixBilerpMismatch = true;           // "Fix Bilerp Mismatch"
    bool s2dexFramebufferFastPath = true;         // "Framebuffer Fast Path": backgrounds may draw the whole image at once
    bool scaleLOD = false;                        // "Scale LOD": texture LOD follows the output resolution
};

/// The persistent renderer settings. Every enumeration is stored as a signed 32-bit
/// value; a value outside its enumeration survives reading and is brought into range
/// by `validate`.
struct UserConfiguration {
    enum class GraphicsAPI : int32_t { D3D12 = 0, Vulkan = 1, Metal = 2, Automatic = 3 };
    enum class Resolution : int32_t { Original = 0, WindowIntegerScale = 1, Manual = 2 };
    enum class Antialiasing : int32_t { None = 0, MSAA2X = 1, MSAA4X = 2, MSAA8X = 3 };
    enum class Filtering : int32_t { Nearest = 0, Linear = 1, AntiAliasedPixelScaling = 2 };
    enum class DivotFilter : int32_t { Auto = 0, On = 1, Off = 2 };
    enum class AspectRatio : int32_t { Original = 0, Expand = 1, Manual = 2 };
    enum class PresentFillMode : int32_t { Pillarbox = 0, Crop = 1, Stretch = 2 };
    enum class Upscale2D : int32_t { Original = 0, ScaledOnly = 1, All = 2 };
    enum class RefreshRate : int32_t { Original = 0, Display = 1, Manual = 2 };
    enum class InternalColorFormat : int32_t { Standard = 0, High = 1, Automatic = 2 };
    enum class HardwareResolve : int32_t { Disabled = 0, Enabled = 1, Automatic = 2 };

    // 16/9 and 0.1 as single-precision values widened to double: the stored form.
    static constexpr double DefaultAspectTarget = static_cast<double>(16.0f / 9.0f);
    static constexpr double MinAspectTarget = static_cast<double>(0.1f);
    static constexpr double MaxAspectTarget = 100.0;

    GraphicsAPI graphicsAPI = GraphicsAPI::Automatic;
    Resolution resolution = Resolution::WindowIntegerScale;
    int32_t displayBuffering = 0; // 1: three swap-chain buffers, 0: two
    Antialiasing antialiasing = Antialiasing::None;
    double resolutionMultiplier = 2.0; // internal scale while `resolution` is Manual
    int32_t downsampleMultiplier = 1;
    Filtering filtering = Filtering::AntiAliasedPixelScaling;
    DivotFilter divotFilter = DivotFilter::Auto;
    AspectRatio aspectRatio = AspectRatio::Original;
    double aspectTarget = DefaultAspectTarget; // while `aspectRatio` is Manual
    AspectRatio extAspectRatio = AspectRatio::Original;
    double extAspectTarget = DefaultAspectTarget; // while `extAspectRatio` is Manual
    PresentFillMode presentFillMode = PresentFillMode::Pillarbox;
    Upscale2D upscale2D = Upscale2D::ScaledOnly;
    bool threePointFiltering = true;
    RefreshRate refreshRate = RefreshRate::Original;
    int32_t refreshRateTarget = 60; // Hz while `refreshRate` is Manual
    InternalColorFormat internalColorFormat = InternalColorFormat::Automatic;
    HardwareResolve hardwareResolve = HardwareResolve::Automatic;
    bool idleWorkActive = true;
    bool developerMode = false; // the inspector and the game editor are available

    /// Brings every field into range; Metal becomes Automatic.
    void validate();

    /// Samples per pixel of the anti-aliasing setting: 2, 4 or 8 for its three steps, otherwise 1.
    int32_t msaaSampleCount() const { return antialiasingSampleCount(antialiasing); }
    static int32_t antialiasingSampleCount(Antialiasing antialiasing);

    static bool isGraphicsAPISupported(GraphicsAPI api);
    /// Automatic becomes Vulkan, the one API with shaders on this platform; every other
    /// value is returned unchanged.
    static GraphicsAPI resolveGraphicsAPI(GraphicsAPI api);

    /// Replaces the record with a "vexo.json" text. A text that does not parse resets the
    /// record to its defaults and returns false; the values are not validated.
    bool read(std::istream& stream);
    /// Writes the record as a "vexo.json" text; false when the stream fails.
    bool write(std::ostream& stream) const;

    bool operator==(const UserConfiguration&) const = default;
};

// JSON conversions, found by the JSON library for these types. Enumerations are
// written by name; a value or a name outside the table maps to its first entry.
void to_json(nlohmann::json& j, const UserConfiguration& config);
void from_json(const nlohmann::json& j, UserConfiguration& config);
void to_json(nlohmann::json& j, UserConfiguration::GraphicsAPI value);
void from_json(const nlohmann::json& j, UserConfiguration::GraphicsAPI& value);
void to_json(nlohmann::json& j, UserConfiguration::Resolution value);
void from_json(const nlohmann::json& j, UserConfiguration::Resolution& value);
void to_json(nlohmann::json& j, UserConfiguration::Antialiasing value);
void from_json(const nlohmann::json& j, UserConfiguration::Antialiasing& value);
void to_json(nlohmann::json& j, UserConfiguration::Filtering value);
void from_json(const nlohmann::json& j, UserConfiguration::Filtering& value);
void to_json(nlohmann::json& j, UserConfiguration::DivotFilter value);
void from_json(const nlohmann::json& j, UserConfiguration::DivotFilter& value);
void to_json(nlohmann::json& j, UserConfiguration::AspectRatio value);
void from_json(const nlohmann::json& j, UserConfiguration::AspectRatio& value);
void to_json(nlohmann::json& j, UserConfiguration::PresentFillMode value);
void from_json(const nlohmann::json& j, UserConfiguration::PresentFillMode& value);
void to_json(nlohmann::json& j, UserConfiguration::Upscale2D value);
void from_json(const nlohmann::json& j, UserConfiguration::Upscale2D& value);
void to_json(nlohmann::json& j, UserConfiguration::RefreshRate value);
void from_json(const nlohmann::json& j, UserConfiguration::RefreshRate& value);
void to_json(nlohmann::json& j, UserConfiguration::InternalColorFormat value);
void from_json(const nlohmann::json& j, UserConfiguration::InternalColorFormat& value);
void to_json(nlohmann::json& j, UserConfiguration::HardwareResolve value);
void from_json(const nlohmann::json& j, UserConfiguration::HardwareResolve& value);

} // namespace Vexo
