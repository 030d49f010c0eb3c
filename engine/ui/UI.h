// The widget set in one include. A catalogue of what scenes call:
//
//   Widget      setTouchEnabled, setSwallowTouches, addTouchEventListener(this, &Scene::handler)
//               with handler(Ref* sender, Widget::TouchEventType), addClickEventListener,
//               setEnabled, setLayoutParameter, ignoreContentAdaptWithSize, getShownText
//   Button      create(normal, pressed, disabled), loadTextureNormal, setScale9Enabled,
//               setCapInsets, setTitleText/FontName/FontSize/Color/Alignment, getTitleText,
//               setPressedActionEnabled, setZoomScale
//   ImageView   create(file), loadTexture, setScale9Enabled
//   Text        create(text, font, size), setString, setTextColor, setTextAreaSize, alignment
//   TextBMFont  create(text, fntFile)
//   TextField   create(placeholder, font, size), setMaxLength, setString/getString,
//               setPlaceHolderColor, setTextColor, addEventListener(this, &Scene::fieldEvent),
//               attachWithIME, detachWithIME, TextField::getFocused
//   IMEDispatcher  dispatchInsertText, dispatchDeleteBackward, dispatchKeyboardDone (platform)
//   IMEDelegate    keyboardWillShow/DidShow/WillHide/DidHide (derive to be told)
//   Layout      setLayoutType(ABSOLUTE/VERTICAL/HORIZONTAL/RELATIVE), setBackGroundColorType,
//               setBackGroundColor, setBackGroundColorOpacity, setBackGroundImage(+Scale9),
//               setClippingEnabled
//   LinearLayoutParameter / RelativeLayoutParameter  setMargin, setGravity / setAlign,
//               setRelativeName, setRelativeToWidgetName
//   ScrollView  setDirection, setInnerContainerSize, jumpToTop/Bottom/Left/Right,
//               jumpToPercentVertical, scrollToTop/Bottom(seconds), scrollBy
//   ListView    pushBackCustomItem, insertCustomItem, removeItem, removeAllItems, getItem(s),
//               setItemsMargin, setGravity, setDirection
//   Switch      create(mask, on, off, thumb), setOn, isOn, addEventListener (VALUE_CHANGED)
//   RadioButton / RadioButtonGroup  create(background, mark), addRadioButton,
//               setSelectedButton, getSelectedButtonIndex, addEventListener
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
