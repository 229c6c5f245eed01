// The layer every scene of the game derives from. Building one gives each scene the same start:
// the shared sprite sheets, the settings, the scene-wide notifications, the music and the
// analytics screen of the scene id, and the ending once everything is cleared. The members that
// the scenes share (dialogs, the navigation bar, the story, ads, sharing) keep their names here;
// each group lives in a class of its own file and these members forward to it.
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
#include "game/scenes/Dialogs.h"
#include "game/scenes/NaviBar.h"
#include "game/story/Ending.h"
#include "game/story/FontLabel.h"
#include "game/story/ScenarioPlayer.h"

class Common : public eng::Node {
public:
    // The scene change's fade through black.
    static constexpr float kSceneFade = 0.7f;
    // The play scene's 0.2 s tick, which dialogs and tutorials stop and start again by name.
    static constexpr const char* kPlayTick = "countDown";

    Common();
    ~Common() override;

    // An engine scene named `name` holding a new layer T: T's construction (this class's
    // first), then T::init(), which builds what needs the layer owned (timers, actions). A
    // layer whose init() fails is discarded and the scene comes back empty.
    template <class T>
    static eng::ScenePtr createScene(const std::string& name) {
        auto scene = eng::Scene::create();
        scene->setName(name);
        auto layer = std::make_shared<T>();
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
    // Hangs a 640 x 1136 layout from the window's top-left corner, filled below (fillBelow).
    static void positionFillDefference(eng::Node* node);
    // A screen's textured page behind everything (a direct child by this name) reaches the
    // bottom edge of a tall window (stretchBackground), and the letterbox bars of a tablet carry
    // on the screen's background (fitBackdrop: the page mirrored, or the root's colour).
    static constexpr const char* kBackgroundName = "imgBackground";
    static void stretchBackground(eng::Node* node);
    static void fitBackdrop(eng::Node* node);
    // The game's paper, behind a screen that is a picture (the splash).
    static constexpr eng::Color3B kPaper{250, 243, 230};
    // For a layout of a layer at the window's origin that ends above the window's bottom edge
    // (hung from the top of a taller window): its solid background carries on below it to that
    // edge (a child "fillBelow"). Nothing happens otherwise.
    static void fillBelow(eng::Node* node);
    // A solid band across the window's width from y = bottom, `height` tall: the start-up
    // screens' pictures carry on past their edge in it on a tall window.
    static eng::NodePtr edgeFill(eng::Color3B color, float bottom, float height);
    // The z order of what a layer puts behind all of its layout.
    static constexpr int kBehindEverything = -1000;
    // Room a list keeps below its last row on a short window (a bottom banner fits there).
    static constexpr float kListBottomMargin = 64;
    // A list hung from the top runs off the bottom of a window shorter than the design: there
    // its rows (children of `root` by name) shrink about the list's top, just enough for the last
    // one to end kListBottomMargin above the bottom edge. Nothing changes on a tall window.
    static void fitRowsToWindow(eng::Node* root, const std::vector<std::string>& rows);
    // On a tall window the menus share out the extra height: the header stays hung from the
    // top, the bottom block stands above the bottom edge with kBannerStrip under it for the
    // host's banner, and the middle takes what is left. How far the bottom block moves down:
    // 0 on a window at most kBannerStrip taller than the design.
    static constexpr float kBannerStrip = 100;
    static float tallDrop();
    // Room a screen's bottom row keeps above the bottom edge when a short window squeezes it.
    static constexpr float kBottomRowMargin = 8;
    // A block of a layout hung from the top (children of `root` by name) that would run off a
    // short window's bottom edge: it rises until its lowest piece ends kBottomRowMargin above
    // the edge, but never past `ceiling` (window y, what stands above it); what still does not
    // fit shrinks about the block's top centre. Nothing changes when the block is on screen.
    static void fitBlockAboveBottom(eng::Node* root, const std::vector<std::string>& names,
                                    float ceiling);
    // A panel taller than the window less kBottomRowMargin at each edge shrinks about its centre
    // to fit, and any panel moves onto the window. Nothing changes when it is on screen.
    static void fitInsideWindow(eng::Node* panel);
    // Every stage of line number 1..5 cleared.
    bool isLineClear(int line);
    bool isAllClear();
    // The game's way from one scene to the next: `sceneId` is written, then the scene built,
    // then it replaces the running one through the 0.7 s fade.
    static void changeScene(int sceneId, const std::string& name);
    // The window in design units.
    static eng::Size winSize();
    // The play tick stops while a dialog is open over a running gauge, and runs on 0.3 s after
    // it closes. Nothing happens without a running gauge.
    void pausePlayTick();
    void resumePlayTick();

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
    void addTopBtnEvent() { naviBar_->addTopBtnEvent(); }
    void addStageBtnEvent() { naviBar_->addStageBtnEvent(); }
    void addTwitterBtnEvent() { naviBar_->addTwitterBtnEvent(); }
    void addFacebookBtnEvent() { naviBar_->addFacebookBtnEvent(); }
    void addLineBtnEvent() { naviBar_->addLineBtnEvent(); }
    void addReviewBtnEvent() { naviBar_->addReviewBtnEvent(); }
    void addBdBtnEvent() { naviBar_->addBdBtnEvent(); }
    void addHowToBtnEvent() { naviBar_->addHowToBtnEvent(); }
    void createNaviBar() { naviBar_->createNaviBar(); }
    void hideNaviBar() { naviBar_->hideNaviBar(); }
    void showNaviBar() { naviBar_->showNaviBar(); }
    // The three how-to pages (HowTo).
    void showHowTo();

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
    void createShareDialog(int kind);
    void createReviewDialog();
    // The host's report that the player came back from the share sheet: the share reward of the
    // current stage, once per stage.
    static void postShareCallBack();
    // Observers of "share_callback" and "movie_show".
    void callCreateDialog();
    void callMovieDialog();
    void showInterstitial();
    // The reward-movie offer, `delay` seconds later.
    void createMovieDialog(float delay = 0);

    // ---- the end of a play (ResultView) ----
    // The verdict over the play scene and the ways on from it.
    void createResultView(bool success);

    // ---- fields the scenes and the groups above share ----
    int movieBgmId = 0;
    eng::ValueMap settings;
    eng::Store* store = nullptr;
    eng::SpriteFrameCache* frameCache = nullptr;
    eng::Weak<eng::ui::Widget> naviBar;
    eng::Weak<eng::ui::Widget> layoutRoot;
    eng::Weak<eng::ui::Button> topBtn, howToBtn, twitterBtn, facebookBtn, lineBtn, reviewBtn, bdBtn,
        startBtn, stageBtn, recordBtn, buyKeyBtn;
    eng::Weak<eng::ui::Button> replayBtn, detailBtn;

private:
    // During a scene fade the outgoing and the incoming layer are both registered: a reward
    // post is acted on once, by the newest layer.
    bool isActingLayer() const;
    // The construction's ending check; a timer needs the layer owned, so the factory calls it.
    void scheduleEndingCheck();

    static eng::Weak<Common> newest_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<NaviBar> naviBar_;
    std::unique_ptr<ScenarioPlayer> scenario_;
    std::unique_ptr<Ending> ending_;
    bool endingDue_ = false;
};
