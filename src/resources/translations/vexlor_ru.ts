<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>Vexlor</name>
    <message>
        <source>Enhance image...</source>
        <translation>Обработка изображения...</translation>
    </message>
    <message>
        <source>Fast enhance image...</source>
        <translation>Обработка изображения...</translation>
    </message>
    <message>
        <source>Correction image...</source>
        <translation>Обработка изображения...</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Масштаб интерфейса</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Тема интерфейса</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>Начальный масштаб</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>По размеру окна</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Размер окна предпросмотра (пикс.)</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Недавние файлы</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Подсказки</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Закрепить панель управления</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>Использовать GPU</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Под панелью настроек</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Под окном изображения</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Скрыть</translation>
    </message>
</context>
<context>
    <name>Vexlor</name>
    <message>
        <source>Vexlor preset</source>
        <translation>Пресет Vexlor</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>NO_BROWSER_HINT %1</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Браузер не найден&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Не удалось запустить браузер для этой страницы. Откройте её в любом браузере:&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Ошибка загрузки изображения из основного приложения</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Ошибка записи изображения в основное приложение</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Выполнить</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Радиус</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Сила</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Тени</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Света</translation>
    </message>
    <message>
        <source>Lighten shadows</source>
        <translation>Осветлить тени</translation>
    </message>
    <message>
        <source>Darken highlights</source>
        <translation>Затемнить света</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vexlor&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Выберите режим, настройте его параметры и нажмите «Применить», чтобы записать результат обратно в изображение.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Vexlor</source>
        <translation>Улучшение деталей</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Допечатная подготовка</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Тоновая коррекция</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Загрузить</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Go To Vexlor Home Page</source>
        <translation>Домашняя страница Vexlor</translation>
    </message>
    <message>
        <source>Vexlor mode: Load image from file</source>
        <translation>Открыть изображение</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Импорт наборов</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Экспорт наборов</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Пакетная обработка</translation>
    </message>
    <message>
        <source>Run process image</source>
        <translation>Выполнить</translation>
    </message>
    <message>
        <source>Apply the colorization result to the image</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Режим:</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Post processing</source>
        <translation>Постобработка</translation>
    </message>
    <message>
        <source>BTN_LOAD_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Открыть изображение&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Открывает файл изображения.</translation>
    </message>
    <message>
        <source>BTN_SAVE_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Сохранить&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Сохраняет результат в файл.</translation>
    </message>
    <message>
        <source>BTN_PRINT_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Печать&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Печатает результат.</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Импорт наборов&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Добавляет наборы из файла в список текущего режима.</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Экспорт наборов&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Записывает наборы текущего режима в файл.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Пакетная обработка&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Обрабатывает несколько изображений с одними настройками.</translation>
    </message>
    <message>
        <source>BTN_RUN_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Выполнить&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Вычисляет результат текущего режима для всего изображения.</translation>
    </message>
    <message>
        <source>BTN_APPLY_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Применить&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Записывает результат в изображение и закрывает окно.</translation>
    </message>
    <message>
        <source>BTN_INFO_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;О программе&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Показывает версию программы.</translation>
    </message>
    <message>
        <source>BTN_HELP_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Справка&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Открывает страницы справки.</translation>
    </message>
    <message>
        <source>BTN_SETTINGS_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Настройки&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Язык, стиль, масштаб интерфейса и параметры вычислений.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Просмотр&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Изображение с результатом текущего режима. Перетаскивание сдвигает, колесо масштабирует.</translation>
    </message>
</context>
<context>
    <name>VexlorBase</name>
    <message>
        <source>Preview Size</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Быстро</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>HQ</translation>
    </message>
    <message>
        <source>PreviewSize_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Просмотр&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Размер просмотра: насколько уменьшается изображение при настройке. Применение всегда считает полный размер.</translation>
    </message>
    <message>
        <source>PreviewSize 1/8_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Просмотр&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Просмотр в 1/8 размера: быстрее всего.</translation>
    </message>
    <message>
        <source>PreviewSize 1/4_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Просмотр&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Просмотр в 1/4 размера.</translation>
    </message>
    <message>
        <source>PreviewSize 1/2_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Просмотр&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Просмотр в половину размера.</translation>
    </message>
    <message>
        <source>PreviewSize 1:1_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Просмотр&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Просмотр в полном размере: точный результат, медленнее всего.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Пресеты&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Выберите пресет: его настройки заменят текущие.</translation>
    </message>
</context>
<context>
    <name>VexlorFLParams</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>Дискретизация</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>Тени</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Света</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Насыщенность</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>Контраст переходов</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>Уровень детализации</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Порог</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>Светлота</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>Детали светов</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Шумоподавление</translation>
    </message>
    <message>
        <source>Discretization_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Дискретизация&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Число уровней яркости фильтра деталей.</translation>
    </message>
    <message>
        <source>Lowlights_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Тени&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Какая часть самых тёмных тонов отсекается при растяжении.</translation>
    </message>
    <message>
        <source>Highlights_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Света&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Какая часть самых светлых тонов отсекается при растяжении.</translation>
    </message>
    <message>
        <source>Saturation_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Насыщенность&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Насыщенность цвета результата.</translation>
    </message>
    <message>
        <source>DetailsCoarse_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Контраст переходов&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Сила крупных структур и тональных переходов.</translation>
    </message>
    <message>
        <source>DetailsFine_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Уровень детализации&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Сила мелких деталей и фактуры.</translation>
    </message>
    <message>
        <source>BlurSigma_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Порог&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Контраст, ниже которого различия считаются деталями.</translation>
    </message>
    <message>
        <source>DarkDetail_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Светлота&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Поднимает самые тёмные тона результата.</translation>
    </message>
    <message>
        <source>LightDetail_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Детали светов&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Верхняя граница тонов результата.</translation>
    </message>
    <message>
        <source>Denoise_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Шумоподавление&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Уменьшает шум перед усилением деталей.</translation>
    </message>
</context>
<context>
    <name>FastVxl</name>
    <message>
        <source>Parameters 1</source>
        <translation>Резкость</translation>
    </message>
    <message>
        <source>Parameters 2</source>
        <translation>Контраст</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Радиус</translation>
    </message>
    <message>
        <source>FastVxls</source>
        <comment>Correction</comment>
        <translation>Сила</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Тени</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Света</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Размер окна предпросмотра (пикселы)</translation>
    </message>
    <message>
        <source>FV_Radius_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Радиус&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Ширина подчёркиваемых границ: малые значения усиливают мелкие детали, большие — целые объекты.</translation>
    </message>
    <message>
        <source>FV_Amount_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Сила&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Насколько сильно подчёркиваются границы объектов.</translation>
    </message>
    <message>
        <source>FV_Dark_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Тени&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Осветляет (положительные) или затемняет (отрицательные) тёмные тона.</translation>
    </message>
    <message>
        <source>FV_Light_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Света&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Затемняет (положительные) или осветляет (отрицательные) светлые тона.</translation>
    </message>
</context>
<context>
    <name>FastVxlTools</name>
    <message>
        <source>Preview</source>
        <translation>Быстрый просмотр</translation>
    </message>
    <message>
        <source>btnPreview_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Быстрый просмотр&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Показывает эффект внутри рамки предпросмотра; перетащите рамку на проверяемую часть изображения.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>FastVxl</source>
        <translation>Допечатная обработка</translation>
    </message>
    <message>
        <source>VexlorFastLaplace</source>
        <translation>Улучшить детали</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Рука</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Коррекция тонов</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Параметры слоя фигур</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>Режим наложения</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>FastVxl_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Допечатная обработка&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Подчёркивает границы объектов и повышает контраст перед печатью или публикацией.</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Рабочая область не задана</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Рабочая область занята операцией</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>Слой не выбран</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Выбрано несколько слоёв</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Данные слоя не растровые</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Слой недоступен</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Все данные слоя заблокированы</translation>
    </message>
    <message>
        <source>VexlorFL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Улучшить детали&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Усиливает локальные детали изображения с помощью пирамиды Лапласа.</translation>
    </message>
    <message>
        <source>Shadow_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Коррекция тонов&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Корректирует тени и света отдельно для выбранных цветов.</translation>
    </message>
</context>
<context>
    <name>Shadow</name>
    <message>
        <source>DozeView_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Индикатор цвета&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Перемещайте курсор по изображению: полоса показывает цветовые составляющие точки под ним, чтобы помочь выбрать группу цветов для этой области.</translation>
    </message>
    <message>
        <source>ColorBasket_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Группы цветов&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Первая группа содержит семь цветов, у двух групп под ней по три ячейки. Перетаскивайте цвета из группы в группу, чтобы получилось от одной до трёх групп. Группа выбирается щелчком левой кнопки; выбранная группа выделена серым.</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Радиус</translation>
    </message>
    <message>
        <source>Radius_QuickCorrection_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Радиус&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Размер области, анализируемой вокруг каждой точки.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Тени</translation>
    </message>
    <message>
        <source>AmountShadow_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Тени&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;При значении по умолчанию 0 тёмные области не меняются; большие значения осветляют их.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Света</translation>
    </message>
    <message>
        <source>AmountLight_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Света&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;При значении по умолчанию 0 светлые области не меняются; большие значения затемняют их.</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Размер окна предпросмотра (пиксели)</translation>
    </message>
</context>
<context>
    <name>ShadowTools</name>
    <message>
        <source>Preview</source>
        <translation>Предпросмотр</translation>
    </message>
    <message>
        <source>btnPreview_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Предпросмотр&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Показывает результат в прямоугольнике предпросмотра; перетащите прямоугольник в нужное место.</translation>
    </message>
</context>
<context>
    <name>Zelvo::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>Навигатор</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Навигатор&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Всё изображение с частью, показанной в предпросмотре. Перетащите рамку, чтобы сдвинуть вид. Щёлкните вне рамки, чтобы поместить туда центр вида. Список масштабов, ползунок и кнопки «минус» и «плюс» меняют масштаб.</translation>
    </message>
    <message>
        <source>NAVIGATOR_NO_BUTTONS_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Навигатор&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Всё изображение с частью, показанной в предпросмотре. Перетащите рамку, чтобы сдвинуть вид. Щёлкните вне рамки, чтобы поместить туда центр вида. Список масштабов и ползунок меняют масштаб.</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>Вписать изображение</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Уменьшить масштаб</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Увеличить масштаб</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Рука&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Перемещает изображение в окне просмотра. Двойной щелчок по инструменту вписывает изображение в окно.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Масштаб&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Изменяет масштаб просмотра. Двойной щелчок по инструменту показывает изображение в 100 %.</translation>
    </message>
</context>
</TS>
