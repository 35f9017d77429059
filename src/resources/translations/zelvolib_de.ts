<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Bild öffnen</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Bild speichern unter</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Über das Programm</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Stapelverarbeitung</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Bild öffnen&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche öffnet ein Bild zur Bearbeitung. Ein Rechtsklick auf diese Schaltfläche zeigt die Liste der zuletzt verwendeten Dateien.&lt;br&gt;Sie können das Bild auch in den Arbeitsbereich des Programms ziehen.</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Bild speichern unter&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche öffnet den Dialog &lt;b&gt;Speichern unter&lt;/b&gt;, um das bearbeitete Bild zu speichern.</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Drucken&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche öffnet den Dialog &lt;b&gt;Drucken&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Hilfe&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Die Hilfedateien werden bei der Installation des Programms auf Ihren Computer kopiert.&lt;br&gt;Drücken Sie diese Schaltfläche, um die Hilfe des Programms zu öffnen. Das Tastenkürzel ist &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Über das Programm&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche öffnet das Fenster mit der Version des Programms und der Adresse seiner Website.</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Anwenden&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche überträgt das Ergebnis auf das Bild und schließt das Plugin.</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Einstellungen&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche öffnet den Dialog &lt;b&gt;Einstellungen&lt;/b&gt;, in dem Sie die Optionen des Programms ändern können.</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Ausführen&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche startet die Bildbearbeitung mit den aktuellen Einstellungen. &lt;br&gt;Wenn Sie andere Parameter ändern, müssen Sie die Schaltfläche erneut drücken, damit das Bild mit den neuen Einstellungen bearbeitet wird.</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Abbrechen&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf die Schaltfläche, um das Plugin zu schließen, ohne die Änderungen zu speichern.</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Rückgängig&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Mit der Schaltfläche machen Sie den letzten Vorgang rückgängig. Mehrere Vorgänge nacheinander lassen sich rückgängig machen.</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Wiederholen&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Mit der Schaltfläche stellen Sie den zuletzt rückgängig gemachten Vorgang wieder her. Mehrere Vorgänge nacheinander lassen sich wiederherstellen.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Stapelverarbeitung&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Die Schaltfläche öffnet den Dialog &lt;b&gt;Stapelverarbeitung&lt;/b&gt;, um eine Reihe von Bildern automatisch zu bearbeiten.</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Teilen&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Mit der Schaltfläche können Sie Bilder aus dem Programm in sozialen Netzwerken veröffentlichen.</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Achtung</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;Nicht anwenden</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>Möchten Sie die Änderungen auf %1 anwenden?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>Möchten Sie die Änderungen anwenden?</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Frage, Warnung oder Meldung</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>Farbkomponenten des aktuellen Farbmodells: Regler ziehen oder Wert eingeben</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Farbe auswählen</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Bildansichtsmodus festlegen</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Positionen von Originalbild und Ergebnis tauschen</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Hintergrundfarbe des Hauptfensters ändern</translation>
    </message>
</context>
<context>
    <name>GPUWidget</name>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>Hardwarebeschleuniger kann nicht initialisiert werden:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Es wurde kein 3D-Grafikbeschleuniger gefunden.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>Die Grafikkarte &lt;%1&gt; bietet nicht die erforderlichen Fähigkeiten:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Zu kleine Texturgröße: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Zu wenige Überblendstufen: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Nicht unterstütztes Texturformat: %1
</translation>
    </message>
    <message>
        <source>
Please send us the log file &quot;ZELVO.log&quot; to support@zelvo.example
</source>
        <translation>
Bitte senden Sie uns die Protokolldatei &quot;ZELVO.log&quot; an support@zelvo.example
</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Nachher</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>points</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>Pica</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>Prozent</translation>
    </message>
</context>
<context>
    <name>ZelvoAngleParamClass</name>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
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
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Ausführen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;Hilfe...</translation>
    </message>
    <message>
        <source>ZELVO web-site</source>
        <translation>ZELVO-Website</translation>
    </message>
    <message>
        <source>About ZELVO</source>
        <translation>Über ZELVO</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Einstellungen...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Zur Homepage von %1...</translation>
    </message>
</context>
<context>
    <name>compileprogressuiClass</name>
    <message>
        <source>Compilation Progress</source>
        <translation>Fortschritt der Kompilierung</translation>
    </message>
    <message>
        <source>Preparing for GPU acceleration...</source>
        <translation>GPU-Beschleunigung wird vorbereitet...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>Der Vorgang wird abgebrochen. Sind Sie sicher?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>Der Vorgang wird abgebrochen. Bitte warten.</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>ModernStyle</source>
        <translation>Hell</translation>
    </message>
    <message>
        <source>ModernGray</source>
        <translation>Dunkel</translation>
    </message>
    <message>
        <source>ZelvoStyle</source>
        <translation>Hell</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>Dunkel</translation>
    </message>
    <message>
        <source>MidStyle</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>%1 (classic)</source>
        <translation>%1 (klassisch)</translation>
    </message>
</context>
<context>
    <name>PresetsPanelUIClass</name>
    <message>
        <source>Presets</source>
        <translation>Vorgaben</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Diese Vorgabe überschreiben?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Diese Vorgabe löschen?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Vorgaben&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Wählen Sie eine mitgelieferte oder gespeicherte Vorgabe; in der geöffneten Liste zeigt jede Zeile ihre Vorschau.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Vorgabe speichern&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Speichert die aktuellen Einstellungen als Benutzervorgabe unter dem Namen im Listenfeld.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Vorgabe löschen&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Entfernt die gewählte Benutzervorgabe; mitgelieferte Vorgaben bleiben erhalten.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Zurücksetzen&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Setzt die Einstellungen auf die gewählte Vorgabe zurück.&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>PresetsDialogUIClass</name>
    <message>
        <source>User presets</source>
        <translation>Benutzervorgaben</translation>
    </message>
    <message>
        <source>Mode: </source>
        <translation>Modus: </translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Vor dem Import alle löschen</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Wenn der Name schon vergeben ist:</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Umbenennen und hinzufügen</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Vorgaben laden</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Vorgaben speichern</translation>
    </message>
    <message>
        <source>The file holds no presets.</source>
        <translation>Die Datei enthält keine Vorgaben.</translation>
    </message>
    <message>
        <source>There are no user presets to export.</source>
        <translation>Es gibt keine Benutzervorgaben zum Exportieren.</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>Vorgaben</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Vorgaben</translation>
    </message>
    <message>
        <source>Export Preset</source>
        <translation>Vorgabe exportieren</translation>
    </message>
    <message>
        <source>Import Preset</source>
        <translation>Vorgabe importieren</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Benutzervorgabe löschen</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Benutzervorgabe speichern</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Speichern der Benutzervorgabe abbrechen</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>Der Vorgabename „%1“ ist reserviert</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; already exist, override ?</source>
        <translation>Die Vorgabe „%1“ existiert bereits. Überschreiben?</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>Die Vorgabendatei gehört zu einem anderen Effekt</translation>
    </message>
</context>
<context>
    <name>PresetsDialog</name>
    <message>
        <source>Select all</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Vor dem Import alle löschen</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Wenn der Name schon vergeben ist:</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Umbenennen und hinzufügen</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation>Benachrichtigungen</translation>
    </message>
    <message>
        <source>Notifications_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Benachrichtigungen&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Öffnet die Benachrichtigungsleiste mit den neuesten Nachrichten zum Programm.</translation>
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
        <translation>Neue Hilfslinien</translation>
    </message>
</context>
<context>
    <name>NewsWidgetsContainer</name>
    <message>
        <source>No news could be fetched.</source>
        <translation>Es konnten keine Neuigkeiten abgerufen werden.</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Form füllen</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Kontur</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Farbe&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um das Dialogfeld „Farbe auswählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Dithering</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Ausgerichtet</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Intend First Line</source>
        <translation>Erste Zeile einrücken</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>MotionAngle_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Winkel&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Dieser Parameter legt den Neigungswinkel der Linie fest, entlang der sich der Effekt im Bild ausbreitet. Bei den Werten 0 oder 180 verläuft die Unschärfe horizontal, beim Wert 90 vertikal.</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glättung</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Standard</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Hindurchwirken</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Sprenkeln</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Abdunkeln</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplizieren</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Farbig nachbelichten</translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation>Linear nachbelichten</translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation>Dunklere Farbe</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Aufhellen</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Negativ multiplizieren</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Farbig abwedeln</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Linear abwedeln</translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation>Hellere Farbe</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Ineinanderkopieren</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Weiches Licht</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Hartes Licht</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation>Lineares Licht</translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation>Strahlendes Licht</translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation>Lichtpunkt</translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation>Hart mischen</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenz</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Ausschluss</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrahieren</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividieren</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Farbton</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Luminanz</translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hindurchwirken&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Kann für eine Gruppe gewählt werden. Die Ebenen der Gruppe wirken dann untereinander und mit den Ebenen darunter, als wären sie nicht gruppiert.</translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Normal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Ebene wirkt nicht mit der unteren Ebene zusammen. Sie wird nur über ihre Deckkraft gemischt.</translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sprenkeln&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wirkt bei einer Deckkraft unter 100 %. Je geringer die Deckkraft, desto mehr Pixel der oberen Ebene werden zufällig ausgeblendet.</translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Abdunkeln&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die obere Ebene dunkelt das Bild ab: ihre dunklen Pixel bleiben, Weiß wird transparent.</translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Multiplizieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die obere Ebene dunkelt die untere ab. Weiß wird transparent.</translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbig nachbelichten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Erhöht den Kontrast, indem die dunkleren Pixel der unteren Ebene mit der Farbe der oberen gemischt werden. Weiß wird transparent. Die Schatten werden kräftiger als bei Multiplizieren.</translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Linear nachbelichten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wirkt wie Farbig nachbelichten, aber weicher.</translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dunklere Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeigt das dunklere der oberen und unteren Pixel.</translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aufhellen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Hellere Bereiche der oberen Ebene ersetzen dunklere Bereiche darunter. Schwarz wird transparent.</translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Negativ multiplizieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die obere Ebene hellt die untere auf. Schwarz wird transparent.</translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbig abwedeln&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Hellt das untere Bild auf, indem sein Kontrast verringert wird. Schwarz wird transparent. Die Wirkung ist stärker als bei Negativ multiplizieren.</translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Linear abwedeln&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wirkt wie Farbig abwedeln, aber schwächer.</translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hellere Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeigt das hellere der oberen und unteren Pixel.</translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ineinanderkopieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Verbindet Multiplizieren und Negativ multiplizieren je nach Helligkeit der Pixel.</translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Weiches Licht&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Hellt die untere Ebene auf, wo die obere heller als 50 % Grau ist, und dunkelt sie ab, wo sie dunkler ist. Neutrales Grau bleibt ohne Wirkung.</translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hartes Licht&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Unter neutralem Grau Multiplizieren, darüber Negativ multiplizieren. Ergibt mehr Kontrast als Weiches Licht.</translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lineares Licht&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Hellt über die Helligkeit auf oder dunkelt ab, je nachdem, ob die obere Ebene heller oder dunkler als 50 % Grau ist.</translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strahlendes Licht&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dunkelt über den Kontrast ab oder hellt auf, je nachdem, ob die obere Ebene dunkler oder heller als 50 % Grau ist.</translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lichtpunkt&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ersetzt dunklere untere Pixel, wo die obere Ebene heller als 50 % Grau ist, und hellere untere Pixel, wo sie dunkler ist.</translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hart mischen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Jeder Kanal wird nach der Summe der beiden Werte 0 oder 255; das Ergebnis wirkt wie tontrennt.</translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Differenz&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeigt den Tonwertunterschied der Ebenen. Weiß kehrt die untere Ebene um, Schwarz lässt sie unverändert.</translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ausschluss&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie Differenz, mit weniger Kontrast. Mitteltöne werden grau.</translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subtrahieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Differenz der Werte. Ein negatives Ergebnis ergibt Schwarz.</translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dividieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Werte der unteren Ebene geteilt durch die der oberen. Eine Ebene über ihrer eigenen Kopie wird weiß.</translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbton&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Ergebnis hat die Helligkeit und Sättigung der unteren Ebene und den Farbton der oberen.</translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sättigung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Ergebnis hat die Helligkeit und den Farbton der unteren Ebene und die Sättigung der oberen.</translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Ergebnis hat die Helligkeit der unteren Ebene und Farbton und Sättigung der oberen. Eignet sich zum Tonen eines Bildes.</translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luminanz&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Ergebnis hat Farbton und Sättigung der unteren Ebene und die Helligkeit der oberen.</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Kanäle</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Nach Helligkeit mischen</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Diese Ebene</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Darunter liegende Ebene</translation>
    </message>
</context>
</TS>
