<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>Vexlor</name>
    <message>
        <source>Enhance image...</source>
        <translation>Elaborazione dell'immagine...</translation>
    </message>
    <message>
        <source>Fast enhance image...</source>
        <translation>Elaborazione dell'immagine...</translation>
    </message>
    <message>
        <source>Correction image...</source>
        <translation>Elaborazione dell'immagine...</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Scala dell&apos;interfaccia</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema dell&apos;interfaccia</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>Zoom iniziale</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Adatta alla vista</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Dimensione della finestra di anteprima (pixel)</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>File recenti</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Suggerimenti</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Blocca il pannello di controllo</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>Usa la GPU</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Sotto il pannello delle impostazioni</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Sotto la finestra dell&apos;immagine</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Nascondi</translation>
    </message>
</context>
<context>
    <name>Vexlor</name>
    <message>
        <source>Vexlor preset</source>
        <translation>Preimpostazione Vexlor</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>NO_BROWSER_HINT %1</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Nessun browser&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Non è stato possibile avviare un browser per questa pagina. Apritela in un browser a vostra scelta:&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>Error loading image data from host application</source>
        <translation>Errore durante il caricamento dell’immagine dall’applicazione ospite</translation>
    </message>
    <message>
        <source>Error saving image data back to host application</source>
        <translation>Errore durante la scrittura dell’immagine nell’applicazione ospite</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Esegui</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Raggio</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Intensità</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Luci</translation>
    </message>
    <message>
        <source>Lighten shadows</source>
        <translation>Schiarisci ombre</translation>
    </message>
    <message>
        <source>Darken highlights</source>
        <translation>Scurisci luci</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Vexlor&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Scegliete una modalità, regolatene i parametri e premete Applica per riscrivere il risultato nell'immagine.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Vexlor</source>
        <translation>Migliora i dettagli</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Prestampa</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Correzione dei toni</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Carica</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Go To Vexlor Home Page</source>
        <translation>Pagina principale di Vexlor</translation>
    </message>
    <message>
        <source>Vexlor mode: Load image from file</source>
        <translation>Apri immagine</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Stampa</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Importa preimpostazioni</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Esporta preimpostazioni</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Elaborazione in serie</translation>
    </message>
    <message>
        <source>Run process image</source>
        <translation>Esegui</translation>
    </message>
    <message>
        <source>Apply the colorization result to the image</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modalità:</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parametri</translation>
    </message>
    <message>
        <source>Post processing</source>
        <translation>Post-elaborazione</translation>
    </message>
    <message>
        <source>BTN_LOAD_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Apri immagine&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Apre un file immagine.</translation>
    </message>
    <message>
        <source>BTN_SAVE_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Salva&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Salva il risultato in un file.</translation>
    </message>
    <message>
        <source>BTN_PRINT_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Stampa&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Stampa l’immagine risultante.</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Importa preimpostazioni&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Aggiunge le preimpostazioni di un file all’elenco della modalità corrente.</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Esporta preimpostazioni&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Scrive le preimpostazioni della modalità corrente in un file.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Elaborazione in serie&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Elabora più immagini con le stesse impostazioni.</translation>
    </message>
    <message>
        <source>BTN_RUN_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Esegui&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Calcola il risultato della modalità corrente sull’intera immagine.</translation>
    </message>
    <message>
        <source>BTN_APPLY_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Applica&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Scrive il risultato nell’immagine e chiude la finestra.</translation>
    </message>
    <message>
        <source>BTN_INFO_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Informazioni&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Mostra la versione del programma.</translation>
    </message>
    <message>
        <source>BTN_HELP_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Guida&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Apre le pagine della guida.</translation>
    </message>
    <message>
        <source>BTN_SETTINGS_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Preferenze&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Lingua, stile, scala dell’interfaccia e opzioni di calcolo.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Anteprima&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;L’immagine con il risultato della modalità corrente. Trascinare per spostarla, la rotella ingrandisce.</translation>
    </message>
</context>
<context>
    <name>VexlorBase</name>
    <message>
        <source>Preview Size</source>
        <translation>Anteprima</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Veloce</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>HQ</translation>
    </message>
    <message>
        <source>PreviewSize_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Anteprima&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Dimensione dell'anteprima: quanto viene ridotta l'immagine durante la regolazione. Applica calcola sempre la dimensione intera.</translation>
    </message>
    <message>
        <source>PreviewSize 1/8_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Anteprima&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Anteprima a un ottavo della dimensione: la più veloce.</translation>
    </message>
    <message>
        <source>PreviewSize 1/4_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Anteprima&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Anteprima a un quarto della dimensione.</translation>
    </message>
    <message>
        <source>PreviewSize 1/2_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Anteprima&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Anteprima a metà dimensione.</translation>
    </message>
    <message>
        <source>PreviewSize 1:1_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Anteprima&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Anteprima a dimensione intera: il risultato esatto, la più lenta.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Preset&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Scegliete un preset; le sue impostazioni sostituiscono quelle attuali.</translation>
    </message>
</context>
<context>
    <name>VexlorFLParams</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>Discretizzazione</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Luci</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>Contrasto dei gradienti</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>Livello di dettaglio</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Soglia</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>Dettagli chiari</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Riduzione rumore</translation>
    </message>
    <message>
        <source>Discretization_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Discretizzazione&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Numero di livelli di luminosità del filtro dei dettagli.</translation>
    </message>
    <message>
        <source>Lowlights_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Ombre&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Quanta parte dei toni più scuri viene tagliata nello stiramento.</translation>
    </message>
    <message>
        <source>Highlights_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Luci&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Quanta parte dei toni più chiari viene tagliata nello stiramento.</translation>
    </message>
    <message>
        <source>Saturation_FL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Saturazione&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Saturazione dei colori del risultato.</translation>
    </message>
    <message>
        <source>DetailsCoarse_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Contrasto dei gradienti&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Intensità delle grandi strutture e dei gradienti di tono.</translation>
    </message>
    <message>
        <source>DetailsFine_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Livello di dettaglio&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Intensità dei dettagli fini e della trama.</translation>
    </message>
    <message>
        <source>BlurSigma_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Soglia&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Contrasto sotto il quale le differenze contano come dettaglio.</translation>
    </message>
    <message>
        <source>DarkDetail_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Luminosità&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Schiarisce i toni più scuri del risultato.</translation>
    </message>
    <message>
        <source>LightDetail_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Dettagli chiari&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Estremo superiore dei toni del risultato.</translation>
    </message>
    <message>
        <source>Denoise_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Riduzione rumore&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Riduce il rumore prima di esaltare i dettagli.</translation>
    </message>
</context>
<context>
    <name>FastVxl</name>
    <message>
        <source>Parameters 1</source>
        <translation>Nitidezza</translation>
    </message>
    <message>
        <source>Parameters 2</source>
        <translation>Contrasto</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Raggio</translation>
    </message>
    <message>
        <source>FastVxls</source>
        <comment>Correction</comment>
        <translation>Intensità</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Luci</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Dimensione della finestra di anteprima (pixel)</translation>
    </message>
    <message>
        <source>FV_Radius_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Raggio&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Larghezza dei bordi resi nitidi: valori piccoli per i dettagli fini, grandi per oggetti interi.</translation>
    </message>
    <message>
        <source>FV_Amount_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Intensità&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Quanto vengono resi nitidi i bordi degli oggetti.</translation>
    </message>
    <message>
        <source>FV_Dark_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Ombre&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Schiarisce (positivo) o scurisce (negativo) i toni scuri.</translation>
    </message>
    <message>
        <source>FV_Light_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Luci&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Scurisce (positivo) o schiarisce (negativo) i toni chiari.</translation>
    </message>
</context>
<context>
    <name>FastVxlTools</name>
    <message>
        <source>Preview</source>
        <translation>Anteprima rapida</translation>
    </message>
    <message>
        <source>btnPreview_HINT</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Anteprima rapida&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Mostra l’effetto nel rettangolo di anteprima; trascinate il rettangolo sulla parte dell’immagine da controllare.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>FastVxl</source>
        <translation>Prestampa</translation>
    </message>
    <message>
        <source>VexlorFastLaplace</source>
        <translation>Migliora i dettagli</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Strumento Mano</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Strumento Zoom</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Correzione dei toni</translation>
    </message>
    <message>
        <source>Shapes Layer Property</source>
        <translation>Impostazioni del livello forme</translation>
    </message>
    <message>
        <source>Blend Property</source>
        <translation>Metodo di fusione</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>FastVxl_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Prestampa&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Rende nitidi i bordi degli oggetti e aumenta il contrasto prima della stampa o della pubblicazione.</translation>
    </message>
    <message>
        <source>Work Space not defined</source>
        <translation>Area di lavoro non definita</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Area di lavoro in una transazione</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>Nessun livello selezionato</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Più di un livello selezionato</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>I dati del livello non sono raster</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Livello inaccessibile</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Tutti i dati del livello sono bloccati</translation>
    </message>
    <message>
        <source>VexlorFL_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Migliora i dettagli&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Esalta i dettagli locali dell'immagine con una piramide laplaciana.</translation>
    </message>
    <message>
        <source>Shadow_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Correzione dei toni&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Corregge ombre e luci separatamente per i colori scelti.</translation>
    </message>
</context>
<context>
    <name>Shadow</name>
    <message>
        <source>DozeView_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Indicatore del colore&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Muovete il cursore sull'immagine: la barra mostra le componenti di colore del punto sottostante, per aiutarvi a scegliere il gruppo di colori per quella zona.</translation>
    </message>
    <message>
        <source>ColorBasket_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Gruppi di colori&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Il primo gruppo contiene i sette colori, i due gruppi sotto hanno tre caselle ciascuno. Trascinate i colori da un gruppo all'altro per avere da uno a tre gruppi. Un clic sinistro sceglie un gruppo; il gruppo scelto è evidenziato in grigio.</translation>
    </message>
    <message>
        <source>Radius</source>
        <comment>QuickCorrection</comment>
        <translation>Raggio</translation>
    </message>
    <message>
        <source>Radius_QuickCorrection_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Raggio&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Dimensione della zona analizzata attorno a ogni punto.</translation>
    </message>
    <message>
        <source>Shadows</source>
        <comment>Correction</comment>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>AmountShadow_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Ombre&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Con il valore predefinito 0 le zone scure restano invariate; valori maggiori le schiariscono.</translation>
    </message>
    <message>
        <source>Highlights</source>
        <comment>Correction</comment>
        <translation>Luci</translation>
    </message>
    <message>
        <source>AmountLight_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Luci&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Con il valore predefinito 0 le zone chiare restano invariate; valori maggiori le scuriscono.</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Dimensione della finestra di anteprima (pixel)</translation>
    </message>
</context>
<context>
    <name>ShadowTools</name>
    <message>
        <source>Preview</source>
        <translation>Anteprima</translation>
    </message>
    <message>
        <source>btnPreview_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Anteprima&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Mostra il risultato nel rettangolo di anteprima; trascinate il rettangolo dove volete.</translation>
    </message>
</context>
<context>
    <name>Zelvo::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>Navigatore</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Navigatore&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;L'intera immagine con la parte mostrata nell'anteprima. Trascinate il riquadro per spostare la vista. Fate clic fuori dal riquadro per centrarvi la vista. L&apos;elenco dello zoom, il cursore e i pulsanti meno e più cambiano lo zoom.</translation>
    </message>
    <message>
        <source>NAVIGATOR_NO_BUTTONS_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Navigatore&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;L'intera immagine con la parte mostrata nell'anteprima. Trascinate il riquadro per spostare la vista. Fate clic fuori dal riquadro per centrarvi la vista. L&apos;elenco dello zoom e il cursore cambiano lo zoom.</translation>
    </message>
    <message>
        <source>Fit image</source>
        <translation>Adatta immagine</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Scala</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Riduci scala</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Aumenta scala</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HandTool_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Strumento Mano&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Sposta l'immagine nella vista. Fate doppio clic sullo strumento per adattare l'immagine alla finestra.</translation>
    </message>
    <message>
        <source>ZoomTool_HINT</source>
        <translation>&lt;b&gt;&lt;FONT COLOR="#18115A"&gt;Strumento Zoom&lt;/FONT&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Cambia lo zoom della vista. Fate doppio clic sullo strumento per mostrare l'immagine al 100 %.</translation>
    </message>
</context>
</TS>
