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
</TS>
