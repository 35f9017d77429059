<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Открыть изображение</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Сохранить изображение как</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Запуск</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Пакетная обработка</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Поделиться</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Открыть изображение&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Кнопка открывает изображение для обработки. Щелчок правой кнопкой мыши по этой кнопке показывает список недавних файлов.&lt;br&gt;Изображение можно также перетащить в рабочую область программы.</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Сохранить изображение как&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Кнопка открывает диалог &lt;b&gt;Сохранить как&lt;/b&gt; для сохранения обработанного изображения.</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Печать&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Кнопка открывает диалог &lt;b&gt;Печать&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Справка&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Файлы справки копируются на компьютер при установке программы.&lt;br&gt;Нажмите эту кнопку, чтобы открыть справку программы. Клавиша быстрого вызова — &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;О программе&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Кнопка открывает окно с версией программы и адресом её веб-сайта.</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Применить&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Кнопка применяет результат к изображению и закрывает плагин.</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Настройки&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Кнопка открывает диалог &lt;b&gt;Настройки&lt;/b&gt; для изменения параметров программы.</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Запуск&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Кнопка запускает обработку изображения с текущими настройками. &lt;br&gt;Если вы измените другие параметры, нажмите кнопку ещё раз, чтобы обработать изображение с новыми настройками.</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Отмена&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Нажмите кнопку, чтобы закрыть плагин без сохранения изменений.</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Отменить&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Кнопка отменяет последнюю операцию. Можно отменить несколько операций подряд.</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Повторить&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Кнопка возвращает последнюю отменённую операцию. Можно вернуть несколько операций подряд.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Пакетная обработка&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Кнопка открывает диалог &lt;b&gt;Пакетная обработка&lt;/b&gt; для автоматической обработки серии изображений.</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Поделиться&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Кнопка позволяет публиковать изображения из программы в социальных сетях.</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;Не применять</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Применить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>Применить изменения к %1?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>Применить изменения?</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Вопрос, предупреждение или сообщение</translation>
    </message>
</context>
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
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Установить режим просмотра изображения</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Поменять местами исходное изображение и результат</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Изменить цвет фона главного окна</translation>
    </message>
</context>
<context>
    <name>GPUWidget</name>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>Не удаётся инициализировать аппаратный ускоритель:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Не найден графический 3D-ускоритель.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>Видеокарта &lt;%1&gt; не поддерживает необходимые возможности:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Слишком малый размер текстуры: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Недостаточно стадий смешивания: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Неподдерживаемый формат текстуры: %1
</translation>
    </message>
    <message>
        <source>
Please send us the log file &quot;ZELVO.log&quot; to support@zelvo.example
</source>
        <translation>
Пожалуйста, отправьте нам файл журнала &quot;ZELVO.log&quot; по адресу support@zelvo.example
</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>После</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>До</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>пиксели</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>дюймы</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>см</translation>
    </message>
    <message>
        <source>points</source>
        <translation>пункты</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>пики</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>проценты</translation>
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
    <message>
        <source>%1 (classic)</source>
        <translation>%1 (классический)</translation>
    </message>
</context>
<context>
    <name>PresetsPanelUIClass</name>
    <message>
        <source>Presets</source>
        <translation>Пресеты</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Перезаписать этот пресет?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Удалить этот пресет?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Пресеты&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Выберите встроенный или сохранённый пресет; в открытом списке показывается его предпросмотр.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Сохранить пресет&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Сохраняет текущие настройки как пользовательский пресет под именем из списка.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Удалить пресет&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Удаляет выбранный пользовательский пресет; встроенные пресеты остаются.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Сбросить&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Возвращает настройки выбранного пресета.&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>PresetsDialogUIClass</name>
    <message>
        <source>User presets</source>
        <translation>Пользовательские пресеты</translation>
    </message>
    <message>
        <source>Mode: </source>
        <translation>Режим: </translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Выбрать все</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Удалить все перед импортом</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Если имя пресета уже занято</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Переименовать и добавить</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Загрузить</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Загрузка пресетов</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Сохранение пресетов</translation>
    </message>
    <message>
        <source>The file holds no presets.</source>
        <translation>В файле нет пресетов.</translation>
    </message>
    <message>
        <source>There are no user presets to export.</source>
        <translation>Нет пользовательских пресетов для экспорта.</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>пресеты</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Пресеты</translation>
    </message>
    <message>
        <source>Export Preset</source>
        <translation>Экспорт пресета</translation>
    </message>
    <message>
        <source>Import Preset</source>
        <translation>Импорт пресета</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Пользовательский</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Удалить пользовательский пресет</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Сохранить пользовательский пресет</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Отменить сохранение пресета</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>Имя пресета «%1» зарезервировано</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; already exist, override ?</source>
        <translation>Пресет «%1» уже существует. Заменить?</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>Файл пресетов предназначен для другого эффекта</translation>
    </message>
</context>
<context>
    <name>PresetsDialog</name>
    <message>
        <source>Select all</source>
        <translation>Выбрать все</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Удалить все перед импортом</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Если имя пресета уже занято:</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Переименовать и добавить</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation>Уведомления</translation>
    </message>
    <message>
        <source>Notifications_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Уведомления&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Открывает панель уведомлений с последними новостями о программе.</translation>
    </message>
</context>
<context>
    <name>GuideTool</name>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>Новые направляющие</translation>
    </message>
</context>
<context>
    <name>NewsWidgetsContainer</name>
    <message>
        <source>No news could be fetched.</source>
        <translation>Не удалось получить новости.</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Заливка фигуры</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Обводка</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Цвет&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть диалог выбора цвета.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Дизеринг</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Выровнять</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Intend First Line</source>
        <translation>Отступ первой строки</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>MotionAngle_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Угол&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Этот параметр задаёт угол наклона линии, вдоль которой эффект распространяется по изображению. При значениях 0 или 180 размытие горизонтальное, при значении 90 — вертикальное.</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Угол</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Сглаживание</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>По умолчанию</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Пропускать</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Обычный</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Затухание</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Затемнение</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Умножение</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Затемнение основы</translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation>Линейный затемнитель</translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation>Темнее</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Замена светлым</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Экран</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Осветление основы</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Линейный осветлитель</translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation>Светлее</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Перекрытие</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Мягкий свет</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Жёсткий свет</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation>Линейный свет</translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation>Яркий свет</translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation>Точечный свет</translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation>Жёсткое смешение</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Разница</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Исключение</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Вычитание</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Разделить</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Цветовой тон</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Насыщенность</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цветность</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Яркость</translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Пропускать&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Можно выбрать для группы. Слои группы тогда взаимодействуют друг с другом и с нижележащими слоями так, будто они не сгруппированы.</translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Обычный&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Слой не взаимодействует с нижним слоем. Он смешивается только за счёт непрозрачности.</translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Затухание&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Действует при непрозрачности ниже 100%. При уменьшении непрозрачности пиксели верхнего слоя случайным образом скрываются.</translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Затемнение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Верхний слой затемняет изображение: его тёмные пиксели остаются, белый становится прозрачным.</translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Умножение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Верхний слой затемняет нижний. Белый становится прозрачным.</translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Затемнение основы&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Повышает контраст, смешивая более тёмные пиксели нижнего слоя с цветом верхнего. Белый становится прозрачным. Тени получаются сильнее, чем при умножении.</translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Линейный затемнитель&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Действует как затемнение основы, но мягче.</translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Темнее&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Показывает более тёмный из верхнего и нижнего пикселей.</translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Замена светлым&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Более светлые области верхнего слоя заменяют более тёмные области под ним. Чёрный становится прозрачным.</translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Экран&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Верхний слой осветляет нижний. Чёрный становится прозрачным.</translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Осветление основы&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Осветляет нижнее изображение, уменьшая его контраст. Чёрный становится прозрачным. Эффект сильнее, чем у режима «Экран».</translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Линейный осветлитель&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Действует как осветление основы, но слабее.</translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Светлее&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Показывает более светлый из верхнего и нижнего пикселей.</translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Перекрытие&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сочетает умножение и экран в зависимости от яркости пикселей.</translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Мягкий свет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Осветляет нижний слой там, где верхний светлее 50% серого, и затемняет там, где он темнее. Нейтральный серый не действует.</translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Жёсткий свет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Умножение ниже нейтрального серого, экран выше него. Даёт больше контраста, чем мягкий свет.</translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Линейный свет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Осветляет или затемняет за счёт яркости в зависимости от того, светлее или темнее верхний слой 50% серого.</translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Яркий свет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Затемняет или осветляет за счёт контраста в зависимости от того, темнее или светлее верхний слой 50% серого.</translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Точечный свет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Заменяет более тёмные нижние пиксели там, где верхний слой светлее 50% серого, и более светлые там, где он темнее.</translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Жёсткое смешение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Каждый канал становится 0 или 255 по сумме двух значений, что даёт эффект постеризации.</translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Разница&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Показывает тональную разницу слоёв. Белый инвертирует нижний слой, чёрный оставляет его без изменений.</translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Исключение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Как разница, но с меньшим контрастом. Средние тона становятся серыми.</translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Вычитание&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Разность значений. Отрицательный результат даёт чёрный.</translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Разделить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Значения нижнего слоя, делённые на значения верхнего. Слой, наложенный на собственную копию, становится белым.</translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цветовой тон&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Результат получает яркость и насыщенность нижнего слоя и цветовой тон верхнего.</translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Насыщенность&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Результат получает яркость и цветовой тон нижнего слоя и насыщенность верхнего.</translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цветность&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Результат получает яркость нижнего слоя, цветовой тон и насыщенность верхнего. Удобно для тонирования изображения.</translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Яркость&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Результат получает цветовой тон и насыщенность нижнего слоя и яркость верхнего.</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Каналы</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Наложение по яркости</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Этот слой</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Нижележащий слой</translation>
    </message>
</context>
</TS>
