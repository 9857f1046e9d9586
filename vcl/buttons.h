// Speed buttons: flat buttons with a picture, which may stay down, alone or in a group.
#pragma once

#include "vcl/controls.h"
#include "vcl/graphics.h"

#include <memory>
#include <vector>

namespace vcl {

// A button for the mouse that never takes the focus (no tab stop), drawn with its Glyph (a picture
// in the layer's text form, see imglist.h) and its Caption; an '&' in the caption makes Alt and
// that letter click it.
//
// With GroupIndex 0 (the default) a click only runs OnClick, and Down stays false. With another
// GroupIndex the button stays down when clicked: of the speed buttons of one parent with the same
// GroupIndex at most one is down, and the one that is down goes up again, by a click or by the
// program, only with AllowAllUp (which the whole group shares). A person's click first sets Down,
// then runs OnClick (also when Down stays as it was); setting Down, or Click, runs nothing more.
class TSpeedButton : public TGraphicControl {
    VCL_CLASS(TSpeedButton, TGraphicControl)
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;

    // Owned by the button; a change shows at once.
    [[nodiscard]] TPicture* Glyph() const { return FGlyph.get(); }
    // The glyph's text, which a description assigns ("Glyph = [...]"); owned by the button.
    [[nodiscard]] TStrings* GlyphText() const { return FGlyphText.get(); }
    // Drawn raised only under the mouse (and while down).
    [[nodiscard]] bool Flat() const { return FFlat; }
    void SetFlat(bool AFlat);
    [[nodiscard]] int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int AGroupIndex);
    [[nodiscard]] bool Down() const { return FDown; }
    void SetDown(bool ADown);
    [[nodiscard]] bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool AAllowAllUp);

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override;
    // A description's glyph is read once everything else is set (see TImage).
    void Loaded() override;

private:
    // The other speed buttons of the same parent and GroupIndex.
    [[nodiscard]] std::vector<TSpeedButton*> Others() const;
    void GlyphChanged(TObject* Sender);
    void GlyphTextChanged(TObject* Sender);
    void ReadGlyphText();
    void ClickedByPerson();
    void PushLook();
    void PushDown();

    std::unique_ptr<TPicture> FGlyph;
    std::unique_ptr<TStrings> FGlyphText;
    bool FSyncingText = false;
    bool FFlat = false;
    int FGroupIndex = 0;
    bool FDown = false;
    bool FAllowAllUp = false;
};

// Registers the unit's classes with the class registry, so that descriptions can create them by
// name. Called once by InitPlatform.
void RegisterButtonsClasses();

} // namespace vcl
