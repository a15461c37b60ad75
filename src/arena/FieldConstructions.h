#pragma once
// A wall piece of the closing arena: every 10 game seconds it steps one unit towards its
// centre point, seven times, and shows the shared warning as each step begins. A campaign
// wall's ClosingRing sets its own pause and how far in it goes.
#include "platform/scene/Behaviour.h"
#include "platform/time/Routine.h"

namespace ca {

class FieldConstructions : public BehaviourOf<FieldConstructions> {
public:
    static constexpr const char* kClass = "FieldConstructions";
    static constexpr int kMoves = 7;
    static constexpr double kPauseSeconds = 10;   // game seconds before each move
    static constexpr double kWarningSeconds = 2;  // game seconds the warning stays up
    static constexpr float kStepLength = 1;       // units per move
    static constexpr float kArrived = 0.01f;      // a move ends this close to its target

    Ref<Object> centerPoint;  // what the wall closes in on
    float movementSpeed = 1;  // units per game second while a move runs; must be positive

    int WarningsShown() const { return _warningsShown; }

    void FirstUpdate() override;
    void Fields(FieldVisitor& v) override;

private:
    Routine ClosingRoutine();
    Routine HideWarningRoutine();
    void ShowWarning();
    Vec3 NextTarget() const;
    void DrawEndsBack();

    Ref<Object> _warningGO;  // carries a UIText; may be shared by several walls
    int _warningsShown = 0;  // times this wall showed the warning and hid it again
    Vec3 start_{0};          // where the wall stood before its first move
};

}  // namespace ca
