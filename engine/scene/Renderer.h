// What visit() draws into. A placeholder for now: the real renderer comes with the drawing work;
// the null one lets the tree be walked headless in tests and benchmarks.
#pragma once

namespace eng {

class Renderer {
public:
    virtual ~Renderer() = default;
};

class NullRenderer : public Renderer {};

}  // namespace eng
