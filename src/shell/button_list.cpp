// Where the buttons meet the actions: each button's place, caption and the action its click runs.
#include "actions/actions.h"
#include "shell/command_button.h"
#include "texts.h"

const ButtonDefinition kButtonList[kButtonCount] = {
    {kTexts.aboutName, kTexts.aboutCaption, 24, 136, 96, 40, true, false, true, 0, ShowAbout},
    {kTexts.repairName, kTexts.repairCaption, 24, 208, 96, 40, true, false, true, 0, RepairGame},
    {kTexts.loadName, kTexts.loadCaption, 24, 64, 96, 40, true, false, true, 0, LoadGame},
};
