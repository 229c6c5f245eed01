// The rewarded video of the Unity Ads network, played by the host activity. When a video has
// been watched to the end the host calls back "rewardedVideoCompleted" (NativeCallbacks).
#pragma once

class MyUnityAds {
public:
    // True only when the host answers true; a host without the method means no video.
    static bool canShowVideo();
    static void showVideo();
};
