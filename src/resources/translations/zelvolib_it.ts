<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Apri immagine</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Salva immagine con nome</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Stampa</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Informazioni sul programma</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Esegui</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annulla azione</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Elaborazione batch</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Condividi</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Apri immagine&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre un&apos;immagine da elaborare. Un clic destro su questo pulsante mostra l&apos;elenco dei file recenti.&lt;br&gt;È anche possibile trascinare l&apos;immagine nell&apos;area di lavoro del programma.</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Salva immagine con nome&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra &lt;b&gt;Salva con nome&lt;/b&gt; per salvare l&apos;immagine elaborata.</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Stampa&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra &lt;b&gt;Stampa&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Guida&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;I file della guida vengono copiati sul computer durante l&apos;installazione del programma.&lt;br&gt;Premere questo pulsante per aprire la guida del programma. Il tasto di scelta rapida è &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Informazioni sul programma&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra con la versione del programma e l&apos;indirizzo del suo sito web.</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Applica&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Il pulsante applica il risultato all&apos;immagine e chiude il plugin.</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Preferenze&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra &lt;b&gt;Preferenze&lt;/b&gt; per modificare le opzioni del programma.</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Esegui&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Il pulsante avvia l&apos;elaborazione dell&apos;immagine con le impostazioni correnti. &lt;br&gt;Se si modificano altri parametri, occorre premere di nuovo il pulsante per elaborare l&apos;immagine con le nuove impostazioni.</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Annulla&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Fare clic sul pulsante per chiudere il plugin senza salvare le modifiche.</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Annulla azione&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Usare il pulsante per annullare l&apos;ultima operazione. È possibile annullare più operazioni di seguito.</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Ripeti&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Usare il pulsante per ripristinare l&apos;ultima operazione annullata. È possibile ripristinare più operazioni di seguito.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Elaborazione batch&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Il pulsante apre la finestra &lt;b&gt;Elaborazione batch&lt;/b&gt; per elaborare automaticamente una serie di immagini.</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Condividi&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Il pulsante consente di pubblicare le immagini del programma sui social network.</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;Non applicare</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Applica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>Applicare le modifiche a %1?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>Applicare le modifiche?</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Domanda, avviso o messaggio</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>Componenti del modello di colore attuale: trascinare un cursore o digitare un valore</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Seleziona colore</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posizione</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Imposta la modalità di visualizzazione dell&apos;immagine</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Scambia le posizioni dell&apos;immagine originale e del risultato</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Cambia il colore di sfondo della finestra principale</translation>
    </message>
</context>
<context>
    <name>GPUWidget</name>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>Impossibile inizializzare l&apos;acceleratore hardware:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Non è stato trovato alcun acceleratore grafico 3D.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>La scheda video &lt;%1&gt; non supporta le funzionalità richieste:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Dimensione della texture troppo piccola: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Stadi di fusione insufficienti: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Formato di texture non supportato: %1
</translation>
    </message>
    <message>
        <source>
Please send us the log file &quot;ZELVO.log&quot; to support@zelvo.example
</source>
        <translation>
Inviateci il file di log &quot;ZELVO.log&quot; all&apos;indirizzo support@zelvo.example
</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Dopo</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Prima</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>pixel</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>pollici</translation>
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
        <translation>punti</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>pica</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>percento</translation>
    </message>
</context>
<context>
    <name>ZelvoAngleParamClass</name>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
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
        <translation>Applica</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Esegui</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aiuto</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;Aiuto...</translation>
    </message>
    <message>
        <source>ZELVO web-site</source>
        <translation>Sito web di ZELVO</translation>
    </message>
    <message>
        <source>About ZELVO</source>
        <translation>Informazioni su ZELVO</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferenze...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Pagina iniziale di %1...</translation>
    </message>
</context>
<context>
    <name>compileprogressuiClass</name>
    <message>
        <source>Compilation Progress</source>
        <translation>Avanzamento della compilazione</translation>
    </message>
    <message>
        <source>Preparing for GPU acceleration...</source>
        <translation>Preparazione dell'accelerazione GPU...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>Il processo verrà annullato. Sei sicuro?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>Il processo è stato annullato. Attendere.</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Automatico</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>ModernStyle</source>
        <translation>Chiaro</translation>
    </message>
    <message>
        <source>ModernGray</source>
        <translation>Scuro</translation>
    </message>
    <message>
        <source>ZelvoStyle</source>
        <translation>Chiaro</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>Scuro</translation>
    </message>
    <message>
        <source>MidStyle</source>
        <translation>Grigio</translation>
    </message>
    <message>
        <source>%1 (classic)</source>
        <translation>%1 (classico)</translation>
    </message>
</context>
<context>
    <name>PresetsPanelUIClass</name>
    <message>
        <source>Presets</source>
        <translation>Preimpostazioni</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Sovrascrivere questa preimpostazione?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Eliminare questa preimpostazione?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Preimpostazioni&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Scegliete una preimpostazione inclusa o salvata; l'elenco aperto mostra l'anteprima di ciascuna.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Salva preimpostazione&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Salva le impostazioni attuali come preimpostazione utente con il nome indicato nell'elenco.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Elimina preimpostazione&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Rimuove la preimpostazione utente scelta; quelle incluse restano.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Ripristina&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Riporta le impostazioni alla preimpostazione scelta.&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>PresetsDialogUIClass</name>
    <message>
        <source>User presets</source>
        <translation>Preimpostazioni utente</translation>
    </message>
    <message>
        <source>Mode: </source>
        <translation>Modalità: </translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Seleziona tutto</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Elimina tutto prima dell'importazione</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Se il nome è già usato:</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Rinomina e aggiungi</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Sostituisci</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Carica</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Carica preimpostazioni</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Salva preimpostazioni</translation>
    </message>
    <message>
        <source>The file holds no presets.</source>
        <translation>Il file non contiene preimpostazioni.</translation>
    </message>
    <message>
        <source>There are no user presets to export.</source>
        <translation>Non ci sono preimpostazioni utente da esportare.</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>preset</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Preimpostazioni</translation>
    </message>
    <message>
        <source>Export Preset</source>
        <translation>Esporta preimpostazione</translation>
    </message>
    <message>
        <source>Import Preset</source>
        <translation>Importa preimpostazione</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizzato</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Elimina il preset personalizzato</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Salva il preset personalizzato</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Annulla il salvataggio del preset</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>Il nome di preset &quot;%1&quot; è riservato</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; already exist, override ?</source>
        <translation>Il preset &quot;%1&quot; esiste già. Sovrascriverlo?</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>Il file di preset è destinato a un altro effetto</translation>
    </message>
</context>
<context>
    <name>PresetsDialog</name>
    <message>
        <source>Select all</source>
        <translation>Seleziona tutto</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Elimina tutto prima dell'importazione</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Se il nome del preset è già usato:</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Rinomina e aggiungi</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Sostituisci</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation>Notifiche</translation>
    </message>
    <message>
        <source>Notifications_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Notifiche&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Apre il pannello delle notifiche con le ultime novità sul programma.</translation>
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
        <translation>Nuove guide</translation>
    </message>
</context>
<context>
    <name>NewsWidgetsContainer</name>
    <message>
        <source>No news could be fetched.</source>
        <translation>Non è stato possibile recuperare le notizie.</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Riempi forma</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Traccia</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Colore&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Fare clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Retinatura</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Allineato</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scala</translation>
    </message>
    <message>
        <source>Intend First Line</source>
        <translation>Rientro prima riga</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>MotionAngle_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Angolo&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Questo parametro imposta l'angolo di inclinazione della linea lungo la quale l'effetto si estende sull'immagine. Con i valori 0 o 180 la sfocatura è orizzontale; con il valore 90 è verticale.</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smussatura</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Predefinito</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Passante</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Dissolvi</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Scurisci</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Moltiplica</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Brucia colore</translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation>Brucia lineare</translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation>Colore più scuro</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Schiarisci</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Scolora</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Colore scherma</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Scherma lineare</translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation>Colore più chiaro</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Sovrapponi</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Luce soffusa</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Luce intensa</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation>Luce lineare</translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation>Luce vivida</translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation>Luce puntiforme</translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation>Miscela solida</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenza</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Esclusione</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Sottrai</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividi</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Tonalità</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Passante&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si può scegliere per un gruppo. I livelli del gruppo interagiscono allora tra loro e con i livelli sottostanti come se non fossero raggruppati.</translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Normale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il livello non interagisce con il livello inferiore. Viene fuso solo attraverso la sua opacità.</translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dissolvi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Agisce con un'opacità inferiore al 100%. Abbassando l'opacità si nascondono a caso pixel del livello superiore.</translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Scurisci&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il livello superiore scurisce l'immagine: i suoi pixel scuri restano, il bianco diventa trasparente.</translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Moltiplica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il livello superiore scurisce quello inferiore. Il bianco diventa trasparente.</translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Brucia colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aumenta il contrasto fondendo i pixel più scuri del livello inferiore con il colore di quello superiore. Il bianco diventa trasparente. Le ombre sono più forti che con Moltiplica.</translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Brucia lineare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Agisce come Brucia colore, ma in modo più morbido.</translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore più scuro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra il più scuro tra i pixel superiore e inferiore.</translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Schiarisci&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le zone più chiare del livello superiore sostituiscono le zone più scure sottostanti. Il nero diventa trasparente.</translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Scolora&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il livello superiore schiarisce quello inferiore. Il nero diventa trasparente.</translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore scherma&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Schiarisce l'immagine inferiore riducendone il contrasto. Il nero diventa trasparente. L'effetto è più forte che con Scolora.</translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Scherma lineare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Agisce come Colore scherma, ma più debole.</translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore più chiaro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra il più chiaro tra i pixel superiore e inferiore.</translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sovrapponi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Combina Moltiplica e Scolora a seconda della luminosità dei pixel.</translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luce soffusa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Schiarisce il livello inferiore dove quello superiore è più chiaro del grigio al 50% e lo scurisce dove è più scuro. Il grigio neutro non ha effetto.</translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luce intensa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Moltiplica sotto il grigio neutro, Scolora sopra. Dà più contrasto di Luce soffusa.</translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luce lineare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Schiarisce o scurisce tramite la luminosità, a seconda che il livello superiore sia più chiaro o più scuro del grigio al 50%.</translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luce vivida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scurisce o schiarisce tramite il contrasto, a seconda che il livello superiore sia più scuro o più chiaro del grigio al 50%.</translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luce puntiforme&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sostituisce i pixel inferiori più scuri dove il livello superiore è più chiaro del grigio al 50%, e quelli più chiari dove è più scuro.</translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Miscela solida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ogni canale diventa 0 o 255 in base alla somma dei due valori, con un risultato posterizzato.</translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Differenza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra la differenza tonale dei livelli. Il bianco inverte il livello inferiore, il nero lo lascia invariato.</translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Esclusione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Come Differenza, con meno contrasto. I mezzitoni diventano grigi.</translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sottrai&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La differenza dei valori. Un risultato negativo dà il nero.</translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dividi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I valori del livello inferiore divisi per quelli del superiore. Un livello applicato alla propria copia diventa bianco.</translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tonalità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il risultato ha la luminosità e la saturazione del livello inferiore e la tonalità di quello superiore.</translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Saturazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il risultato ha la luminosità e la tonalità del livello inferiore e la saturazione di quello superiore.</translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il risultato ha la luminosità del livello inferiore e la tonalità e la saturazione di quello superiore. Utile per virare un'immagine.</translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luminosità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il risultato ha la tonalità e la saturazione del livello inferiore e la luminosità di quello superiore.</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canali</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Fusione per luminosità</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Questo livello</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Livello sottostante</translation>
    </message>
</context>
</TS>
