// The document engine's input from any stream of SDL events: keys (Tab, arrows, Return,
// letters, editing keys, Ctrl), text input into text fields, a select, mouse motion, buttons and the wheel, mixed with the frame's
// update and with listeners that hide, show, remove and re-focus elements when they are
// clicked or focused. Nothing may crash, and after every update the focus is on an
// element that can hold it (shown document, visible in the tree) or on nothing.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fixed_font_engine.h"
#include "uidoc/context.h"
#include "uidoc/keywords.h"
#include "uidoc/sdl_input.h"

namespace {

constexpr const char* markup = R"(<rml><head><style>
div { display: block; height: 30px; }
button { display: block; height: 20px; width: 80px; tab-index: auto; nav-up: auto; nav-down: auto; }
#list { overflow-y: auto; height: 60px; }
#handle { drag: drag; }
</style></head><body>
<button id="a" autofocus/><div id="list"><button id="b"/><button id="c" style="nav-right: #a"/>
<button id="d"/></div><button id="handle"/><input id="t" maxlength="40"/><input type="password"/>
<select id="s"><option value="1">One</option><option value="2">Two</option></select><div id="box"><button id="e"/></div></body></rml>)";

// Clicking hides or shows the box and removes its first element; focusing a button
// inside the list hides the list's last element.
class Mischief : public uidoc::EventListener {
public:
    explicit Mischief(uidoc::Document& d) : doc_(d) {}
    void process_event(uidoc::Event& e) override {
        uidoc::Element* box = doc_.element_by_id("box");
        if (e.type() == "click" && box) {
            hidden_ = !hidden_;
            box->set_property("display", hidden_ ? "none" : "block");
            if (box->child_count() > 1) removed_.push_back(box->remove_child(box->child(0)));
        } else if (e.type() == "focus" && e.target()->parent() == doc_.element_by_id("list")) {
            uidoc::Element* list = e.target()->parent();
            list->child(list->child_count() - 1)->set_property("visibility", "hidden");
        } else if (e.type() == "blur" && box && box->child_count() > 0) {
            box->child(0)->focus();
        }
    }

private:
    uidoc::Document& doc_;
    bool hidden_ = false;
    std::vector<std::unique_ptr<uidoc::Element>> removed_;
};

constexpr int32_t keys[] = {SDLK_TAB,  SDLK_UP,  SDLK_DOWN,      SDLK_LEFT,   SDLK_RIGHT, SDLK_RETURN, SDLK_a,
                            SDLK_F15,  SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_DELETE, SDLK_HOME, SDLK_END,    SDLK_v, SDLK_x};

void check_focus(uidoc::Context& c) {
    uidoc::Element* f = c.focused_element();
    if (f && !(f->owner_document()->is_shown() && f->is_visible_in_tree() &&
               f->computed(uidoc::PropertyId::focus).keyword != uidoc::kw::none)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uidoc_test::FixedFontEngine fonts;
    uidoc::Context context("fuzz", &fonts);
    std::string clipboard; // not the desktop's
    context.set_clipboard({[&] { return clipboard; }, [&](const std::string& t) { clipboard = t; }});
    context.set_dimensions({200, 200});
    uidoc::Document* doc = context.load_document_from_markup(markup);
    uidoc::Document* other = context.load_document_from_markup("<button id=\"o\" style=\"display:block; tab-index:auto\"/>");
    Mischief mischief(*doc);
    for (const char* type : {"click", "focus", "blur"}) doc->add_event_listener(type, &mischief);
    doc->show(uidoc::Document::FocusOnShow::automatic);
    context.update();
    check_focus(context);

    for (size_t i = 0; i + 4 <= size; i += 4) {
        const uint8_t op = data[i], a = data[i + 1], b = data[i + 2], c = data[i + 3];
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        switch (op % 10) {
        case 0:
        case 1:
            e.type = op % 10 == 0 ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.sym = keys[a % (sizeof keys / sizeof keys[0])];
            e.key.keysym.mod = static_cast<uint16_t>((b & 1 ? KMOD_LSHIFT : 0) | (b & 2 ? KMOD_LCTRL : 0));
            break;
        case 2:
            e.type = SDL_TEXTINPUT;
            // Every byte, up to a full unterminated array.
            std::memset(e.text.text, a, sizeof e.text.text);
            if (b < sizeof e.text.text) e.text.text[b] = 0;
            break;
        case 3:
            e.type = SDL_MOUSEMOTION;
            e.motion.x = a - 20;
            e.motion.y = b - 20;
            break;
        case 4:
        case 5:
            e.type = op % 10 == 4 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = static_cast<uint8_t>(c % 7);
            e.button.x = a - 20;
            e.button.y = b;
            break;
        case 6:
            e.type = SDL_MOUSEWHEEL;
            e.wheel.y = static_cast<int8_t>(a);
            e.wheel.preciseY = static_cast<float>(static_cast<int8_t>(b)) / 4.0f;
            e.wheel.direction = c & 1;
            break;
        case 7:
            context.update();
            check_focus(context);
            continue;
        case 8:
            // Documents shown, hidden and pulled to the front.
            if (a & 1) {
                (a & 2 ? other : doc)->show(a & 4 ? uidoc::Document::FocusOnShow::automatic
                                                  : uidoc::Document::FocusOnShow::none);
            } else {
                (a & 2 ? other : doc)->hide();
            }
            check_focus(context);
            continue;
        default:
            e.type = static_cast<uint32_t>(a) << 8 | b; // anything else
            break;
        }
        uidoc::process_sdl_event(context, e);
    }
    context.update();
    check_focus(context);
    return 0;
}
