// The game editor's "Configuration" tab: the user configuration, whose changes are
// validated, saved and copied to the worker threads, and the emulator and enhancement
// configurations, which live for the process only.
#include <atomic>
#include <cstddef>

#include <imgui.h>

#include "renderer/inspector/game_editor_tabs.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/shader_library.h"

namespace Vexo {

namespace {

using User = UserConfiguration;

// Shown for the graphics API and the colour format.
constexpr const char* RestartMessage = "You must restart the application for this change to be applied.";
// No colour format has this value: none seen yet.
constexpr int32_t NoColorFormatSeen = 3;

// The colour format of the first drawing; a later choice differing from it needs a restart.
int32_t firstSeenColorFormat = NoColorFormatSeen;

/// A combo over an enumeration's items in value order; true when an item was chosen.
template <typename Enum, size_t N>
bool comboField(const char* label, Enum& field, const char* const (&items)[N]) {
    // The item's position is cast to the enumeration, so the labels must follow its values from 0
    // without gaps: choosing "Linear" under "Filtering" stores 1. The field is written only when
    // ImGui reports a choice.
    int value = static_cast<int>(field);
    if (!ImGui::Combo(label, &value, items, static_cast<int>(N))) {
        return false;
    }
    field = static_cast<Enum>(value);
    return true;
}

bool antialiasingCombo(User& user, const GameEditorDevice& device) {
    static constexpr const char* Labels[] = {"None", "MSAA 2X", "MSAA 4X", "MSAA 8X"};
    constexpr int LabelCount = static_cast<int>(sizeof(Labels) / sizeof(Labels[0]));
    const int current = static_cast<int>(user.antialiasing);
    bool changed = false;
    // Without sample locations the whole combo is greyed out, but it still shows the current
    // setting.
    ImGui::BeginDisabled(!device.capabilities.sampleLocations);
    // A value outside the labels shows an empty preview instead of reading past the array.
    if (ImGui::BeginCombo("Antialiasing", current >= 0 && current < LabelCount ? Labels[current] : "")) {
        for (int i = 0; i < LabelCount; ++i) {
            // Only counts both the colour targets and the depth target can have.
            const auto count = static_cast<uint32_t>(User::antialiasingSampleCount(static_cast<User::Antialiasing>(i)));
            // A sample count is a power of two and so is its own bit in the masks. With a colour
            // mask of 15 and a depth mask of 7, a count of 4 is offered, but 8 is left out because
            // 7 & 8 is 0.
            if ((device.colorSampleCounts & count) == 0 || (device.depthSampleCounts & count) == 0) {
                continue;
            }
            const bool selected = i == current;
            if (ImGui::Selectable(Labels[i], selected)) {
                user.antialiasing = static_cast<User::Antialiasing>(i);
                changed = true;
            }
            if (selected) {
                // Lets the opened list start at the current choice.
                ImGui::SetItemDefaultFocus();
            }
        }
        ImGui::EndCombo();
    }
    // Pairs with BeginDisabled whether or not the list is open, while EndCombo goes only with a
    // successful BeginCombo.
    ImGui::EndDisabled();
    return changed;
}

void heading(const char* text) {
    ImGui::NewLine();
    ImGui::Separator();
    ImGui::TextUnformatted(text);
    ImGui::Separator();
}

// Group A changes the picture's size or shape, so the framebuffers drawn so far are
// discarded; group B is every other control.
void drawUserConfiguration(State& state, const GameEditorDevice& device, GameEditorChanges& changes) {
    User& user = *state.core.userConfig;
    bool groupA = false;
    bool groupB = false;
    heading("User Configuration (persistent)");

    // The flags are gathered with |= because the call on its right always runs. A short-circuiting
    // || would stop drawing the controls after the first one that changed.
    groupB |= comboField("Graphics API", user.graphicsAPI, {"D3D12", "Vulkan", "Metal", "Automatic"});
    if (!User::isGraphicsAPISupported(user.graphicsAPI)) {
        ImGui::TextUnformatted("This API is not available on this platform!");
    } else if (User::resolveGraphicsAPI(user.graphicsAPI) != device.overlayAPI) {
        ImGui::TextUnformatted(RestartMessage);
    }

    groupA |= comboField("Resolution Mode", user.resolution, {"Original", "Window Integer Scale", "Manual"});
    // Tests the value the combo may just have written, so the manual field appears in the same
    // drawing.
    if (user.resolution == User::Resolution::Manual) {
        // Steps of 0 leave out the plus and minus buttons. What is typed goes into the
        // configuration unchecked, and GameEditor::applyChanges validates it after the frame.
        groupA |= ImGui::InputDouble("Resolution Multiplier", &user.resolutionMultiplier, 0.0, 0.0, "%.6f");
    }
    groupB |= ImGui::InputInt("Downsample Multiplier", &user.downsampleMultiplier, 1, 100);
    groupB |= antialiasingCombo(user, device);
    groupB |= comboField("Filtering", user.filtering, {"Nearest", "Linear", "Pixel Scaling"});
    groupA |= comboField("Aspect Ratio Mode", user.aspectRatio, {"Original", "Expand", "Manual"});
    if (user.aspectRatio == User::AspectRatio::Manual) {
        groupA |= ImGui::InputDouble("Aspect Ratio", &user.aspectTarget, 0.0, 0.0, "%.6f");
    }
    // Although it is an aspect ratio, it counts as group B, so changing it keeps the framebuffers.
    groupB |= comboField("Extended GBI Aspect Ratio Mode", user.extAspectRatio, {"Original", "Expand", "Manual"});
    if (user.extAspectRatio == User::AspectRatio::Manual) {
        groupB |= ImGui::InputDouble("Extended GBI Aspect Ratio", &user.extAspectTarget, 0.0, 0.0, "%.6f");
    }
    groupB |= comboField("Upscale 2D Mode", user.upscale2D, {"Original", "Scaled Only", "All"});
    groupB |= comboField("Refresh Rate Mode", user.refreshRate, {"Original", "Display", "Manual"});
    if (user.refreshRate == User::RefreshRate::Manual) {
        groupB |= ImGui::InputInt("Refresh Rate Target", &user.refreshRateTarget, 1, 100);
    }

    // Must come before the combo below; otherwise a choice made in the very first drawing would be
    // taken as the starting format.
    if (firstSeenColorFormat == NoColorFormatSeen) {
        firstSeenColorFormat = static_cast<int32_t>(user.internalColorFormat);
    }
    groupB |= comboField("Color Format", user.internalColorFormat, {"Standard", "High", "Automatic"});
    // Checked in each drawing, so going back to the first format removes the message.
    if (static_cast<int32_t>(user.internalColorFormat) != firstSeenColorFormat) {
        ImGui::TextUnformatted(RestartMessage);
    }

    if (comboField("Hardware Resolve", user.hardwareResolve, {"Disabled", "Enabled", "Automatic"})) {
        groupB = true;
        // Targets created from now on follow the switch at once; the workload thread reads it.
        if (state.core.shaderLibrary != nullptr) {
            // The member is a plain bool shared between threads, so it is written through an
            // atomic reference, and code reading it at the same time must do likewise. Only
            // "Disabled" stores false; "Automatic" counts as on.
            std::atomic_ref<bool>(state.core.shaderLibrary->hardwareResolve)
                .store(user.hardwareResolve != User::HardwareResolve::Disabled);
        }
    }
    groupB |= ImGui::Checkbox("Three-Point Filtering", &user.threePointFiltering);
    groupB |= ImGui::Checkbox("High Performance State", &user.idleWorkActive);

    // A group A change also sets userConfig, which applyChanges needs because it passes the
    // discard flag on only inside that branch. A new filtering mode sets userConfig alone, a new
    // resolution mode sets both.
    changes.userConfig = groupA || groupB;
    changes.discardFramebuffers = groupA;
}

// The checkboxes write into the configuration directly; the flag only makes applyChanges pass it
// on. Just the emulator flag is set here, so the user flags already in the changes survive.
void drawEmulatorConfiguration(EmulatorConfiguration& emulator, GameEditorChanges& changes) {
    heading("Emulator Configuration (not persistent)");
    bool changed = false;
    ImGui::TextUnformatted("Dither");
    ImGui::Indent();
    changed |= ImGui::Checkbox("Post Blend Noise", &emulator.postBlendNoise);
    changed |= ImGui::Checkbox("Post Blend Noise Negative", &emulator.postBlendNoiseNegative);
    ImGui::Unindent();
    ImGui::TextUnformatted("Framebuffer");
    ImGui::Indent();
    changed |= ImGui::Checkbox("Render to RAM", &emulator.renderToRAM);
    changed |= ImGui::Checkbox("Copy with GPU", &emulator.copyWithGPU);
    ImGui::Unindent();
    changes.emulatorConfig = changed;
}

// Only four of these reach the worker threads at once; the others go with the next copy.
void drawEnhancementConfiguration(EnhancementConfiguration& enhancement, GameEditorChanges& changes) {
    heading("Enhancement Configuration (not persistent)");
    // Gathers only the controls whose change must be passed on at once.
    bool propagated = false;
    ImGui::TextUnformatted("Framebuffer");
    ImGui::Indent();
    // The result is dropped on purpose: the value changes in place, but ticking this box alone
    // leaves enhancementConfig false. The same goes for "Force Branch" and the two S2DEX boxes.
    ImGui::Checkbox("Reinterpretation Fix ULS", &enhancement.reinterpretationFixULS);
    ImGui::Unindent();
    ImGui::TextUnformatted("Presentation");
    ImGui::Indent();
    // The part after "##" is not displayed but belongs to the control's ID, which keeps the short
    // label "Mode" unique in the window.
    propagated |= comboField("Mode##Presentation", enhancement.presentationMode,
                             {"Console", "Skip Buffering", "Present Early"});
    propagated |= ImGui::Checkbox("Remove Black Borders", &enhancement.removeBlackBorders);
    ImGui::Unindent();
    ImGui::TextUnformatted("Rect");
    ImGui::Indent();
    propagated |= ImGui::Checkbox("Fix LR with Scissor", &enhancement.fixRectLR);
    ImGui::Unindent();
    ImGui::TextUnformatted("F3DEX");
    ImGui::Indent();
    ImGui::Checkbox("Force Branch", &enhancement.f3dexForceBranch);
    ImGui::Unindent();
    ImGui::TextUnformatted("S2DEX");
    ImGui::Indent();
    ImGui::Checkbox("Fix Bilerp Mismatch", &enhancement.s2dexFixBilerpMismatch);
    ImGui::Checkbox("Framebuffer Fast Path", &enhancement.s2dexFramebufferFastPath);
    ImGui::Unindent();
    ImGui::TextUnformatted("Textures");
    ImGui::Indent();
    // Unlike the boxes above that drop their result, this one raises the flag, so a change is
    // passed on after the same drawing.
    propagated |= ImGui::Checkbox("Scale LOD", &enhancement.scaleLOD);
    ImGui::Unindent();
    changes.enhancementConfig = propagated;
}

} // namespace

// Each configuration may be null: its section is then left out and its flags stay false. The three
// sections share one result, and each writes only its own fields of it, so none undoes what
// another reported.
GameEditorChanges drawConfigurationTab(State& state, const GameEditorDevice& device) {
    GameEditorChanges changes;
    if (state.core.userConfig != nullptr) {
        drawUserConfiguration(state, device, changes);
    }
    if (state.core.emulatorConfig != nullptr) {
        drawEmulatorConfiguration(*state.core.emulatorConfig, changes);
    }
    if (state.core.enhancementConfig != nullptr) {
        drawEnhancementConfiguration(*state.core.enhancementConfig, changes);
    }
    return changes;
}

} // namespace Vexo
