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
</TS>
