#include "platform/ui/InputField.h"

#include <SDL.h>

#include "platform/ui/Node.h"
#include "platform/ui/Theme.h"

namespace hp::ui {

namespace {

constexpr float kPadding = theme::Spacing(2);
constexpr float kCaretWidth = 2;

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

int CodePoints(std::string_view text) {
    int count = 0;
    for (char byte : text) count += !IsContinuation(byte);
    return count;
}

// The longest prefix of `text` with at most `limit` code points.
std::string_view FirstCodePoints(std::string_view text, int limit) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!IsContinuation(text[i]) && count++ == limit) return text.substr(0, i);
    return text;
}

Node& TextChild(Node& parent, const char* name) {
    Node& node = parent.AddChild(name);
    node.Stretch();
    node.SetOffsetMin({kPadding, 0});
    node.SetOffsetMax({-kPadding, 0});
    return node;
}

}  // namespace

InputField::InputField(Node& node, std::string placeholder) : Component(node) {
    node.SizeDelta = {480, 72};
    Node& background = node.AddChild("Background");
    background.Stretch();
    auto& backgroundImage = background.AddComponent<Image>(theme::kSurface);
    backgroundImage.SetShape(ImageShape::RoundedRect(theme::kRadiusButton));
    _background = Handle<Image>(backgroundImage);

    auto& placeholderText = TextChild(node, "Placeholder")
                                .AddComponent<Text>(std::move(placeholder), theme::kTextBody, theme::kTextSecondary);
    placeholderText.SetAlignment(TextAnchor::MiddleLeft);
    placeholderText.SetRichText(false);
    _placeholderView = Handle<Text>(placeholderText);

    auto& text = TextChild(node, "Text").AddComponent<Text>("", theme::kTextBody, theme::kText);
    text.SetAlignment(TextAnchor::MiddleLeft);
    text.SetRichText(false);
    _textView = Handle<Text>(text);

    Node& caret = node.AddChild("Caret");
    caret.SetAnchors({0, 0.5f}, {0, 0.5f});
    caret.Pivot = {0, 0.5f};
    caret.SizeDelta = {kCaretWidth, theme::kTextBody * 1.2f};
    auto& caretImage = caret.AddComponent<Image>(theme::kAccent);
    caretImage.SetRaycastTarget(false);
    _caret = Handle<Image>(caretImage);
    Show();
}

void InputField::SetText(std::string text) {
    _text = _characterLimit > 0 ? std::string(FirstCodePoints(text, _characterLimit)) : std::move(text);
    Show();
}

void InputField::SetPlaceholder(std::string placeholder) {
    if (Text* view = _placeholderView.Get()) view->SetText(std::move(placeholder));
}

void InputField::SetCharacterLimit(int limit) {
    _characterLimit = std::max(0, limit);
    SetText(_text);
}

void InputField::OnPointerClick(PointerEventData& event) {
    event.Use();
    BeginEdit();
}

void InputField::OnFocusChanged(bool focused) {
    if (focused) {
        BeginEdit();
    } else if (_editing) {
        DeactivateInputField();
    }
}

void InputField::BeginEdit() {
    if (_editing) return;
    _editing = true;
    SDL_StartTextInput();
    Show();
}

void InputField::DeactivateInputField() {
    if (!_editing) return;
    _editing = false;
    SDL_StopTextInput();
    Show();
    if (_onEndEdit) _onEndEdit(_text);
}

void InputField::OnTextInput(std::string_view utf8) {
    if (_editing) Insert(utf8);
}

void InputField::Insert(std::string_view utf8) {
    // One line: a pasted line break would end the field's only line, so it is left out.
    std::string clean;
    for (char c : utf8)
        if (c != '\n' && c != '\r') clean += c;
    if (_characterLimit > 0) {
        const int room = _characterLimit - CodePoints(_text);
        if (room <= 0) return;
        clean = FirstCodePoints(clean, room);
    }
    if (clean.empty()) return;
    _text += clean;
    Changed();
}

void InputField::OnEditKey(EditKey key) {
    if (!_editing) return;
    switch (key) {
        case EditKey::Backspace:
            if (_text.empty()) return;
            while (!_text.empty() && IsContinuation(_text.back())) _text.pop_back();
            if (!_text.empty()) _text.pop_back();
            Changed();
            break;
        case EditKey::Submit: DeactivateInputField(); break;
        case EditKey::Copy: SDL_SetClipboardText(_text.c_str()); break;
        case EditKey::Paste:
            if (char* clipboard = SDL_GetClipboardText()) {
                const std::string pasted = clipboard;
                SDL_free(clipboard);
                Insert(pasted);
            }
            break;
    }
}

void InputField::Changed() {
    Show();
    if (_onValueChanged) _onValueChanged(_text);
}

void InputField::OnDisable() {
    if (_editing) DeactivateInputField();
}

void InputField::Update(float) {
    // The caret follows the text's width, which is known only once the field is on a canvas.
    if (_editing) Show();
}

void InputField::Show() {
    Text* text = _textView.Get();
    Text* placeholder = _placeholderView.Get();
    Image* caret = _caret.Get();
    if (!text || !placeholder || !caret) return;
    text->SetText(_text);
    placeholder->GetNode().SetActive(_text.empty() && !_editing);
    caret->GetNode().SetActive(_editing);
    if (_editing) caret->GetNode().AnchoredPosition = {kPadding + text->PreferredWidth(), 0};
}

}  // namespace hp::ui
