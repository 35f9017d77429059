<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Vexlor</name>
    <message>
        <source>Enhance image...</source>
        <translation>Bildverarbeitung...</translation>
    </message>
    <message>
        <source>Fast enhance image...</source>
        <translation>Bildverarbeitung...</translation>
    </message>
    <message>
        <source>Correction image...</source>
        <translation>Bildverarbeitung...</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Skalierung der Oberfläche</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Design der Oberfläche</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>Anfangszoom</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>An Ansicht anpassen</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Größe des Vorschaufensters (Pixel)</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Zuletzt verwendete Dateien</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Hinweise</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Bedienfeld fixieren</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>GPU verwenden</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Unter dem Einstellungsbereich</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Unter dem Bildfenster</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
</context>
<context>
    <name>Vexlor</name>
    <message>
        <source>Vexlor preset</source>
        <translation>Vexlor-Vorgabe</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>NO_BROWSER_HINT %1</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Kein Browser&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Für diese Seite konnte kein Browser gestartet werden. Öffnen Sie sie in einem Browser Ihrer Wahl:&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Fehler beim Laden der Bilddaten aus der Host-Anwendung</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Fehler beim Zurückschreiben der Bilddaten in die Host-Anwendung</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Stärke</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Tiefen</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Lichter</translation>
    </message>
    <message>
        <source>Lighten shadows</source>
        <translation>Tiefen aufhellen</translation>
    </message>
    <message>
        <source>Darken highlights</source>
        <translation>Lichter abdunkeln</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vexlor&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Wählen Sie einen Modus, stellen Sie seine Parameter ein und klicken Sie auf Anwenden, um das Ergebnis in das Bild zurückzuschreiben.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Vexlor</source>
        <translation>Details verbessern</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Druckvorstufe</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Tonwertkorrektur</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Go To Vexlor Home Page</source>
        <translation>Vexlor-Startseite</translation>
    </message>
    <message>
        <source>Vexlor mode: Load image from file</source>
        <translation>Bild öffnen</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Vorgaben importieren</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Vorgaben exportieren</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Stapelverarbeitung</translation>
    </message>
    <message>
        <source>Run process image</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Apply the colorization result to the image</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Über das Programm</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modus:</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Post processing</source>
        <translation>Nachbearbeitung</translation>
    </message>
    <message>
        <source>BTN_LOAD_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Bild öffnen&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Öffnet eine Bilddatei.</translation>
    </message>
    <message>
        <source>BTN_SAVE_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Speichern&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Speichert das Ergebnis in eine Datei.</translation>
    </message>
    <message>
        <source>BTN_PRINT_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Drucken&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Druckt das Ergebnisbild.</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vorgaben importieren&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Fügt die Vorgaben einer Vorgabendatei der Liste des aktuellen Modus hinzu.</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vorgaben exportieren&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Schreibt die Vorgaben des aktuellen Modus in eine Vorgabendatei.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Stapelverarbeitung&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Bearbeitet mehrere Bilder mit denselben Einstellungen.</translation>
    </message>
    <message>
        <source>BTN_RUN_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Ausführen&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Berechnet das Ergebnis des aktuellen Modus für das ganze Bild.</translation>
    </message>
    <message>
        <source>BTN_APPLY_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Anwenden&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Schreibt das Ergebnis in das Bild zurück und schließt das Fenster.</translation>
    </message>
    <message>
        <source>BTN_INFO_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Über das Programm&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Zeigt die Version des Programms.</translation>
    </message>
    <message>
        <source>BTN_HELP_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Hilfe&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Öffnet die Hilfeseiten.</translation>
    </message>
    <message>
        <source>BTN_SETTINGS_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Einstellungen&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Sprache, Stil, Oberflächengröße und Rechenoptionen.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vorschau&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Das Bild mit dem Ergebnis des aktuellen Modus. Ziehen verschiebt es, das Mausrad zoomt.</translation>
    </message>
</context>
<context>
    <name>VexlorBase</name>
    <message>
        <source>Preview Size</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Schnell</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>HQ</translation>
    </message>
    <message>
        <source>PreviewSize_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vorschau&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Vorschaugröße: wie stark das Bild beim Einstellen verkleinert wird. Anwenden berechnet immer die volle Größe.</translation>
    </message>
    <message>
        <source>PreviewSize 1/8_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vorschau&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Vorschau in einem Achtel der Größe: am schnellsten.</translation>
    </message>
    <message>
        <source>PreviewSize 1/4_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vorschau&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Vorschau in einem Viertel der Größe.</translation>
    </message>
    <message>
        <source>PreviewSize 1/2_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vorschau&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Vorschau in halber Größe.</translation>
    </message>
    <message>
        <source>PreviewSize 1:1_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vorschau&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Vorschau in voller Größe: das genaue Ergebnis, am langsamsten.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Vorgaben&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Wählen Sie eine Vorgabe; ihre Einstellungen ersetzen die aktuellen.</translation>
    </message>
</context>
<context>
    <name>VexlorFLParams</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>Diskretisierung</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>Tiefen</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Lichter</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>Verlaufskontrast</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>Detailstärke</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Schwelle</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>Helle Details</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Entrauschen</translation>
    </message>
    <message>
        <source>Discretization_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Diskretisierung&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Anzahl der Helligkeitsstufen des Detailfilters.</translation>
    </message>
    <message>
        <source>Lowlights_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Tiefen&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Wie viel der dunkelsten Töne beim Strecken abgeschnitten wird.</translation>
    </message>
    <message>
        <source>Highlights_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Lichter&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Wie viel der hellsten Töne beim Strecken abgeschnitten wird.</translation>
    </message>
    <message>
        <source>Saturation_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Sättigung&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Farbsättigung des Ergebnisses.</translation>
    </message>
    <message>
        <source>DetailsCoarse_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Verlaufskontrast&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Stärke der großen Strukturen und Tonverläufe.</translation>
    </message>
    <message>
        <source>DetailsFine_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Detailstärke&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Stärke der feinen Details und Texturen.</translation>
    </message>
    <message>
        <source>BlurSigma_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Schwelle&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Kontrast, unterhalb dessen Unterschiede als Detail gelten.</translation>
    </message>
    <message>
        <source>DarkDetail_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Helligkeit&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Hebt die dunkelsten Töne des Ergebnisses an.</translation>
    </message>
    <message>
        <source>LightDetail_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Helle Details&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Oberes Ende der Tonwerte des Ergebnisses.</translation>
    </message>
    <message>
        <source>Denoise_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Entrauschen&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Verringert das Rauschen vor der Detailverstärkung.</translation>
    </message>
</context>
<context>
    <name>FastVxl</name>
    <message>
        <source>Parameters 1</source>
        <translation>Schärfe</translation>
    </message>
    <message>
        <source>Parameters 2</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Radius</translation>
    </message>
    <message>
        <source>FastVxls</source>
        <comment>Correction</comment>
        <translation>Stärke</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Tiefen</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Lichter</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Größe des Vorschaufensters (Pixel)</translation>
    </message>
    <message>
        <source>FV_Radius_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Radius&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Breite der geschärften Kanten: kleine Werte schärfen feine Details, große ganze Objekte.</translation>
    </message>
    <message>
        <source>FV_Amount_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Stärke&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Wie stark die Kanten der Objekte geschärft werden.</translation>
    </message>
    <message>
        <source>FV_Dark_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Tiefen&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Hellt dunkle Töne auf (positiv) oder dunkelt sie ab (negativ).</translation>
    </message>
    <message>
        <source>FV_Light_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Lichter&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Dunkelt helle Töne ab (positiv) oder hellt sie auf (negativ).</translation>
    </message>
</context>
<context>
    <name>FastVxlTools</name>
    <message>
        <source>Preview</source>
        <translation>Schnellvorschau</translation>
    </message>
    <message>
        <source>btnPreview_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Schnellvorschau&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Zeigt die Wirkung im Vorschaurechteck; ziehen Sie das Rechteck über den zu prüfenden Bildteil.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>FastVxl</source>
        <translation>Druckvorstufe</translation>
    </message>
    <message>
        <source>VexlorFastLaplace</source>
        <translation>Details verbessern</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Hand-Werkzeug</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom-Werkzeug</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Tonwertkorrektur</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Einstellungen der Formebene</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>Füllmethode</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>FastVxl_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Druckvorstufe&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Schärft die Kanten der Objekte und erhöht den Kontrast vor dem Druck oder der Veröffentlichung.</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Kein Arbeitsbereich festgelegt</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Arbeitsbereich in einer Transaktion</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>Keine Ebene ausgewählt</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Mehr als eine Ebene ausgewählt</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Die Ebenendaten sind keine Pixeldaten</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Ebene nicht zugänglich</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Alle Ebenendaten gesperrt</translation>
    </message>
    <message>
        <source>VexlorFL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Details verbessern&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Verstärkt die lokalen Details des Bildes mit einer Laplace-Pyramide.</translation>
    </message>
    <message>
        <source>Shadow_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Tonwertkorrektur&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Korrigiert Tiefen und Lichter getrennt für gewählte Farben.</translation>
    </message>
</context>
<context>
    <name>Shadow</name>
    <message>
        <source>DozeView_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Farbanzeige&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Bewegen Sie den Zeiger über das Bild: der Balken zeigt die Farbanteile des Punkts darunter, damit Sie die Farbgruppe für diesen Bereich wählen können.</translation>
    </message>
    <message>
        <source>ColorBasket_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Farbgruppen&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Die erste Gruppe enthält die sieben Farben, die zwei Gruppen darunter haben je drei Plätze. Ziehen Sie Farben von Gruppe zu Gruppe, so dass ein bis drei Gruppen entstehen. Ein Linksklick wählt eine Gruppe; die gewählte Gruppe ist grau hervorgehoben.</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Radius_QuickCorrection_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Radius&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Größe des Bereichs, der um jeden Punkt untersucht wird.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Tiefen</translation>
    </message>
    <message>
        <source>AmountShadow_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Tiefen&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Beim Standardwert 0 bleiben dunkle Bereiche unverändert; größere Werte hellen sie auf.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Lichter</translation>
    </message>
    <message>
        <source>AmountLight_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Lichter&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Beim Standardwert 0 bleiben helle Bereiche unverändert; größere Werte dunkeln sie ab.</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Größe des Vorschaufensters (Pixel)</translation>
    </message>
</context>
<context>
    <name>ShadowTools</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>btnPreview_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vorschau&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Zeigt das Ergebnis im Vorschaurechteck; ziehen Sie das Rechteck an die gewünschte Stelle.</translation>
    </message>
</context>
<context>
    <name>Zelvo::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>Navigator</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Navigator&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Das ganze Bild mit dem Ausschnitt, den die Vorschau zeigt. Ziehen Sie den Rahmen, um die Ansicht zu verschieben. Klicken Sie außerhalb des Rahmens, um die Ansicht dort zu zentrieren. Die Zoomliste, der Schieberegler und die Minus- und Plus-Schaltflächen ändern den Zoom.</translation>
    </message>
    <message>
        <source>NAVIGATOR_NO_BUTTONS_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Navigator&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Das ganze Bild mit dem Ausschnitt, den die Vorschau zeigt. Ziehen Sie den Rahmen, um die Ansicht zu verschieben. Klicken Sie außerhalb des Rahmens, um die Ansicht dort zu zentrieren. Die Zoomliste und der Schieberegler ändern den Zoom.</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>Bild einpassen</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Vergrößern</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Hand-Werkzeug&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Verschiebt das Bild in der Ansicht. Ein Doppelklick auf das Werkzeug passt das Bild in das Fenster ein.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Zoom-Werkzeug&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Ändert den Zoom der Ansicht. Ein Doppelklick auf das Werkzeug zeigt das Bild in 100 %.</translation>
    </message>
</context>
</TS>
