// The layer every scene of the game derives from. Building one gives each scene the same start:
// the shared sprite sheets, the settings, the scene-wide notifications, the music and the
// analytics screen of the scene id, and the ending once everything is cleared. The parts every
// scene has (dialogs, the navigation bar, the story, ads, sharing, the result view, the ending)
// are classes of their own that get the scene's context (SceneContext), not the scene; the
// members of the game's vocabulary keep their names here and forward to them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "game/layout/Screen.h"
#include "game/scenes/Dialogs.h"
#include "game/scenes/HowTo.h"
#include "game/scenes/MovieOffer.h"
#include "game/scenes/NaviBar.h"
#include "game/scenes/Navigator.h"
#include "game/scenes/ResultView.h"
#include "game/scenes/SceneContext.h"
#include "game/scenes/Sharing.h"
#include "game/state/Progress.h"
#include "game/story/Ending.h"
#include "game/story/FontLabel.h"
#include "game/story/ScenarioPlayer.h"

class Common : public eng::Node {
public:
    // The play scene's 0.2 s tick, which dialogs and tutorials stop and start again by name.
    static constexpr const char* kPlayTick = SceneContext::kPlayTick;

    Common();
    ~Common() override;

    // An engine scene named `name` holding a new layer T: T's construction (this class's
    // first), then T::init(), which builds what needs the layer owned (timers, actions). A
    // layer whose init() fails is discarded and the scene comes back empty.
    template <class T, class... Args>
    static eng::ScenePtr createScene(const std::string& name, Args&&... args) {
        auto scene = eng::Scene::create();
        scene->setName(name);
        auto layer = std::make_shared<T>(std::forward<Args>(args)...);
        newest_ = layer;
        layer->scheduleEndingCheck();
        if (layer->init()) {
            scene->addChild(layer);
        }
        return scene;
    }

    // ---- the base (construction, scene changes, progress) ----
    // The 14 sheets every scene adds, and the two answer sheets only a play needs (the loading
    // scene adds both); only the first add of a sheet reads its file.
    static void addSharedSheets();
    static void addAnswerSheets();
    // "settings.plist", read afresh.
    static eng::ValueMap getSettings();
    // Observer of "replace_top": back to the top scene.
    void replaceTop();
    // Hangs a 640 x 1136 layout from the window's top-left corner (Screen::hangFromTop).
    static void positionFillDefference(eng::Node* node) { Screen::hangFromTop(node); }
    // Every stage of line number 1..5 cleared (Progress counts lines from 0).
    bool isLineClear(int line) const { return progress.isLineClear(line - 1); }
    bool isAllClear() const { return progress.isAllClear(); }
    // What the scene's parts get of it.
    const SceneContext& context() const { return context_; }

    // ---- dialogs (Dialogs) ----
    void createDialog(const std::string& text) { dialogs_->createDialog(text); }
    void createModalDialog(const std::string& text) { dialogs_->createModalDialog(text); }
    void createNoticeDialog(const std::string& text, const std::string& yesNotification,
                            const std::string& noNotification) {
        dialogs_->createNoticeDialog(text, yesNotification, noNotification);
    }
    void showDialog() { dialogs_->showDialog(); }
    void hideDialog() { dialogs_->hideDialog(); }
    Dialogs& dialogs() { return *dialogs_; }

    // ---- the shared buttons and the navigation bar (NaviBar) ----
    // Each binds the scene's button in its slot below.
    void addTopBtnEvent() { naviBar_->bindTop(topBtn.get()); }
    void addStageBtnEvent() { naviBar_->bindStageSelect(stageBtn.get()); }
    void addTwitterBtnEvent() { naviBar_->bindShare(twitterBtn.get(), 0); }
    void addFacebookBtnEvent() { naviBar_->bindShare(facebookBtn.get(), 1); }
    void addLineBtnEvent() { naviBar_->bindShare(lineBtn.get(), 2); }
    void addReviewBtnEvent() { naviBar_->bindReview(reviewBtn.get()); }
    void addBdBtnEvent() { naviBar_->bindOtherApps(bdBtn.get()); }
    void addHowToBtnEvent() { naviBar_->bindHowTo(howToBtn.get()); }
    // The bar with its own buttons; a play from the top scene's continue (origin 0) has no stage
    // select.
    void createNaviBar(int origin = 1);
    void hideNaviBar() { naviBar_->hideNaviBar(); }
    void showNaviBar() { naviBar_->showNaviBar(); }
    // The three how-to pages (HowTo).
    void showHowTo() { HowTo::show(*dialogs_); }

    // ---- the story: the text box, the navigator, scenarios (ScenarioPlayer, TextBox) ----
    void startCommentary(int number) { scenario_->startCommentary(number); }
    void updateScenario() { scenario_->updateScenario(); }
    void createCommentary() { scenario_->textBox().create(scenario_->scenarioNumber()); }
    void showText() { scenario_->textBox().showText(scenario_->scenarioText()); }
    void showTextAll() { scenario_->textBox().showTextAll(scenario_->scenarioText()); }
    void addNaviChara(int position) { scenario_->textBox().addNaviChara(position); }
    void showStandAnime(int position) { scenario_->textBox().showStandAnime(position); }
    void addTouchEvent(float delay) { scenario_->addTouchEvent(delay); }
    void removeTouchEvent() { scenario_->removeTouchEvent(); }
    bool onTouchBegan() { return scenario_->onTouchBegan(); }
    void onTouchMoved() { scenario_->onTouchMoved(); }
    void onTouchEnded() { scenario_->onTouchEnded(); }
    void onTouchCancelled() { scenario_->onTouchCancelled(); }
    ScenarioPlayer& scenario() { return *scenario_; }
    // The ending (Ending), scheduled by the construction once everything is cleared.
    void startEnding(float dt);
    Ending& ending() { return *ending_; }

    // Labels in the game's fonts and their line heights (FontLabel).
    static eng::LabelPtr createWithFont(const std::string& text, const std::string& fontFile,
                                        int size) {
        return FontLabel::create(text, fontFile, size);
    }
    static int getScenarioLineHeight(float size) { return FontLabel::scenarioLineHeight(size); }
    static int getLineHeight(float size) { return FontLabel::lineHeight(size); }

    // ---- sharing, review and the ads after a play (Sharing, MovieOffer) ----
    void createShareDialog(int kind) { sharing_->createShareDialog(kind); }
    void createReviewDialog() { sharing_->createReviewDialog(); }
    // The host's report that the player came back from the share sheet: the share reward of the
    // current stage, once per stage.
    static void postShareCallBack() { Sharing::postShareCallBack(); }
    // Observers of "share_callback" and "movie_show".
    void callCreateDialog() { sharing_->callCreateDialog(); }
    void callMovieDialog() { movies_->callMovieDialog(); }
    void showInterstitial() { movies_->showInterstitial(); }
    // The reward-movie offer, `delay` seconds later.
    void createMovieDialog(float delay = 0) { movies_->createMovieDialog(delay); }

    // ---- the end of a play (ResultView) ----
    // The verdict on `play` over the play scene and the ways on from it.
    void createResultView(bool success, ResultView::Play play);

    // ---- fields the scenes and their parts share ----
    int movieBgmId = 0;
    eng::ValueMap settings;
    eng::Store* store = nullptr;
    Progress progress;
    eng::SpriteFrameCache* frameCache = nullptr;
    eng::Weak<eng::ui::Widget> naviBar;
    eng::Weak<eng::ui::Widget> layoutRoot;
    // The shared buttons of a scene's own layout, bound by the add...BtnEvent members above (the
    // navigation bar keeps its own); a scene's other buttons are its own fields.
    eng::Weak<eng::ui::Button> topBtn, howToBtn, twitterBtn, facebookBtn, lineBtn, reviewBtn, bdBtn,
        stageBtn;

private:
    // During a scene fade the outgoing and the incoming layer are both registered: a reward
    // post is acted on once, by the newest layer.
    bool isActingLayer() const;
    // The construction's ending check; a timer needs the layer owned, so the factory calls it.
    void scheduleEndingCheck();

    static eng::Weak<Common> newest_;
    SceneContext context_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<Sharing> sharing_;
    std::unique_ptr<MovieOffer> movies_;
    std::unique_ptr<NaviBar> naviBar_;
    std::unique_ptr<ScenarioPlayer> scenario_;
    std::unique_ptr<Ending> ending_;
    bool endingDue_ = false;
};
