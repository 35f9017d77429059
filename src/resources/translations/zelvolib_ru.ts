<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>Компоненты текущей цветовой модели: перетащите ползунок или введите значение</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Выбор цвета</translation>
    </message>
</context>
<context>
    <name>ZelvoAngleParamClass</name>
    <message>
        <source>Angle</source>
        <translation>Угол</translation>
    </message>
    <message>
        <source>, °</source>
        <translation>, °</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Выполнить</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;Справка...</translation>
    </message>
    <message>
        <source>ZELVO web-site</source>
        <translation>Веб-сайт ZELVO</translation>
    </message>
    <message>
        <source>About ZELVO</source>
        <translation>О программе ZELVO</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Настройки...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Домашняя страница %1...</translation>
    </message>
</context>
<context>
    <name>compileprogressuiClass</name>
    <message>
        <source>Compilation Progress</source>
        <translation>Ход компиляции</translation>
    </message>
    <message>
        <source>Preparing for GPU acceleration...</source>
        <translation>Подготовка ускорения на GPU...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>Процесс будет отменён. Вы уверены?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>Процесс отменён. Пожалуйста, подождите.</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>ModernStyle</source>
        <translation>Светлая</translation>
    </message>
    <message>
        <source>ModernGray</source>
        <translation>Тёмная</translation>
    </message>
    <message>
        <source>ZelvoStyle</source>
        <translation>Светлая</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>Тёмная</translation>
    </message>
    <message>
        <source>MidStyle</source>
        <translation>Серая</translation>
    </message>
</context>
</TS>
