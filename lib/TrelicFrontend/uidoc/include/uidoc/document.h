#pragma once
// A document: the root element ("body") of one UI page with its style sheet, inside a
// context that sizes, updates and draws it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "uidoc/element.h"
#include "uidoc/style_sheet.h"

namespace uidoc {

class Context;
class StyleSharing;

class Document : public Element {
public:
    explicit Document(Context* context);
    ~Document() override;

    Context* context() const { return context_; }
    /// A new element of the tag, made by the instancer the context has for it.
    std::unique_ptr<Element> create_element(const std::string& tag);
    std::unique_ptr<Element> create_text_node(std::string text);

    /// The folder the document's relative file paths are read from (its header's source:
    /// the folder of the file it was loaded from, or one the UI gives it).
    void set_base_folder(std::filesystem::path folder) { base_folder_ = std::move(folder); }
    const std::filesystem::path& base_folder() const { return base_folder_; }
    /// A relative path joined to the base folder when a file is there; anything else
    /// (absolute paths, named images) as given.
    std::string resolve_path(const std::string& path) const;

    /// Replaces the document's sheet; the context's base sheet comes before it.
    void set_style_sheet(StyleSheet sheet);
    const StyleSheet& style_sheet() const { return sheet_; }

    enum class FocusOnShow { none, automatic };
    /// Shows the document in front of the others; with automatic focus the first element
    /// with an "autofocus" attribute that can hold focus takes it, else the first tab stop.
    void show(FocusOnShow focus = FocusOnShow::none);
    /// Hides it; focus inside it is dropped.
    void hide();
    void pull_to_front();
    bool is_shown() const { return shown_; }

    /// Restyles and lays out what changed since the last call.
    void update();
    /// Only the restyle, so that computed values answer for changes made since the last
    /// update (focus asks them before the frame's layout).
    void update_styles();
    void render(RenderInterface& render);

    bool needs_layout() const { return layout_dirty_; }
    /// How many layouts have run: paint-only changes leave it alone.
    int layout_count() const { return layout_count_; }
    /// How many sets of computed values the cascade has built: elements it cannot tell
    /// from one styled before (a row built again as it was) take the kept set instead.
    uint64_t style_sets_built() const;

private:
    friend class Element;
    friend class StyleEngine;
    friend class LayoutEngine;
    friend class Context;

    void rebuild_rules();
    static void forget_local_values(Element& e);

    Context* context_;
    std::filesystem::path base_folder_;
    StyleSheet sheet_;
    StyleSheet combined_; // the base sheet, then this document's
    bool shown_ = false;
    bool style_dirty_any_ = true;
    bool layout_dirty_ = true;
    bool all_styles_dirty_ = true;
    int layout_count_ = 0;
    std::unique_ptr<StyleSharing> style_sharing_;
};

} // namespace uidoc
