// The widget set in one include.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/IMEDispatcher.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RadioButton.h"
#include "engine/ui/Scale9Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Switch.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
