<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="en">
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Abrir imagem</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Salvar imagem como</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Sobre o programa</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Executar</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Desfazer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Refazer</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Processamento em lote</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartilhar</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Abrir imagem&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;O botão abre uma imagem para processamento. Um clique com o botão direito neste botão mostra a lista de arquivos recentes.&lt;br&gt;Você também pode arrastar a imagem para a área de trabalho do programa.</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Salvar imagem como&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;O botão abre a caixa de diálogo &lt;b&gt;Salvar como&lt;/b&gt; para salvar a imagem processada.</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Imprimir&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;O botão abre a caixa de diálogo &lt;b&gt;Imprimir&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Ajuda&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Os arquivos de ajuda são copiados para o seu computador durante a instalação do programa.&lt;br&gt;Pressione este botão para abrir a ajuda do programa. A tecla de atalho é &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Sobre o programa&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;O botão abre a janela com a versão do programa e o endereço do seu site.</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Aplicar&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;O botão aplica o resultado à imagem e fecha o plugin.</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Preferências&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;O botão abre a caixa de diálogo &lt;b&gt;Preferências&lt;/b&gt; para alterar as opções do programa.</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Executar&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;O botão inicia o processamento da imagem com as configurações atuais. &lt;br&gt;Ao alterar outros parâmetros, pressione o botão novamente para processar a imagem com as novas configurações.</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Cancelar&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Clique no botão para fechar o plugin sem salvar as alterações.</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Desfazer&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Use o botão para desfazer a última operação. É possível desfazer várias operações seguidas.</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Refazer&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Use o botão para refazer a última operação desfeita. É possível refazer várias operações seguidas.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Processamento em lote&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;O botão abre a caixa de diálogo &lt;b&gt;Processamento em lote&lt;/b&gt; para processar automaticamente uma série de imagens.</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Compartilhar&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;O botão permite publicar imagens do programa nas redes sociais.</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Atenção</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;Não aplicar</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Aplicar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>Deseja aplicar as alterações a %1?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>Deseja aplicar as alterações?</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Pergunta, aviso ou mensagem</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>Componentes do modelo de cor atual: arraste um controle deslizante ou digite um valor</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Selecionar cor</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posição</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Definir o modo de exibição da imagem</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Trocar as posições da imagem original e do resultado</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Alterar a cor de fundo da janela principal</translation>
    </message>
</context>
<context>
    <name>GPUWidget</name>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>Não é possível inicializar o acelerador de hardware:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Nenhum acelerador gráfico 3D foi encontrado.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>A placa de vídeo &lt;%1&gt; não oferece os recursos necessários:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Tamanho de textura muito pequeno: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Estágios de mesclagem insuficientes: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Formato de textura não suportado: %1
</translation>
    </message>
    <message>
        <source>
Please send us the log file &quot;ZELVO.log&quot; to support@zelvo.example
</source>
        <translation>
Envie-nos o arquivo de log &quot;ZELVO.log&quot; para support@zelvo.example
</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Depois</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Antes</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>polegadas</translation>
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
        <translation>pontos</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>paicas</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>por cento</translation>
    </message>
</context>
<context>
    <name>ZelvoAngleParamClass</name>
    <message>
        <source>Angle</source>
        <translation>Ângulo</translation>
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
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Executar</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Aj&amp;uda</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;Ajuda...</translation>
    </message>
    <message>
        <source>ZELVO web-site</source>
        <translation>Site da ZELVO</translation>
    </message>
    <message>
        <source>About ZELVO</source>
        <translation>Sobre ZELVO</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferências...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Página inicial de %1...</translation>
    </message>
</context>
<context>
    <name>compileprogressuiClass</name>
    <message>
        <source>Compilation Progress</source>
        <translation>Progresso da compilação</translation>
    </message>
    <message>
        <source>Preparing for GPU acceleration...</source>
        <translation>Preparando a aceleração por GPU...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>O processo será cancelado. Tem certeza?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>O processo foi cancelado. Aguarde.</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Automático</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>ModernStyle</source>
        <translation>Claro</translation>
    </message>
    <message>
        <source>ModernGray</source>
        <translation>Escuro</translation>
    </message>
    <message>
        <source>ZelvoStyle</source>
        <translation>Claro</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>Escuro</translation>
    </message>
    <message>
        <source>MidStyle</source>
        <translation>Cinza</translation>
    </message>
    <message>
        <source>%1 (classic)</source>
        <translation>%1 (clássico)</translation>
    </message>
</context>
<context>
    <name>PresetsPanelUIClass</name>
    <message>
        <source>Presets</source>
        <translation>Predefinições</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Repor</translation>
    </message>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Substituir esta predefinição?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Eliminar esta predefinição?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Predefinições&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Escolha uma predefinição incluída ou guardada; a lista aberta mostra a pré-visualização de cada uma.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Guardar predefinição&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Guarda as definições atuais como predefinição do utilizador com o nome da lista.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Eliminar predefinição&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Remove a predefinição do utilizador selecionada; as incluídas mantêm-se.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Repor&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Repõe as definições da predefinição selecionada.&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>PresetsDialogUIClass</name>
    <message>
        <source>User presets</source>
        <translation>Predefinições do utilizador</translation>
    </message>
    <message>
        <source>Mode: </source>
        <translation>Modo: </translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Eliminar tudo antes de importar</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Se o nome já existir:</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Mudar o nome e adicionar</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Substituir</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Carregar</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Carregar predefinições</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Guardar predefinições</translation>
    </message>
    <message>
        <source>The file holds no presets.</source>
        <translation>O ficheiro não contém predefinições.</translation>
    </message>
    <message>
        <source>There are no user presets to export.</source>
        <translation>Não há predefinições do utilizador para exportar.</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>predefinições</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Predefinições</translation>
    </message>
    <message>
        <source>Export Preset</source>
        <translation>Exportar predefinição</translation>
    </message>
    <message>
        <source>Import Preset</source>
        <translation>Importar predefinição</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Excluir predefinição personalizada</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Salvar predefinição personalizada</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Cancelar o salvamento da predefinição</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>O nome de predefinição &quot;%1&quot; é reservado</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; already exist, override ?</source>
        <translation>A predefinição &quot;%1&quot; já existe. Substituir?</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>O arquivo de predefinições destina-se a outro efeito</translation>
    </message>
</context>
<context>
    <name>PresetsDialog</name>
    <message>
        <source>Select all</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Excluir tudo antes de importar</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Se o nome já estiver em uso:</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Renomear e adicionar</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Substituir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation>Notificações</translation>
    </message>
    <message>
        <source>Notifications_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Notificações&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Abre o painel de notificações com as últimas novidades do programa.</translation>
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
        <translation>Novas guias</translation>
    </message>
</context>
<context>
    <name>NewsWidgetsContainer</name>
    <message>
        <source>No news could be fetched.</source>
        <translation>Não foi possível obter notícias.</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Preencher forma</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Traçado</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Cor&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Pontilhado</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Alinhado</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Intend First Line</source>
        <translation>Recuo da primeira linha</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>MotionAngle_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Ângulo&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Este parâmetro define o ângulo de inclinação da linha ao longo da qual o efeito se estende pela imagem. Com os valores 0 ou 180 o desfoque é horizontal; com o valor 90, vertical.</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ângulo</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavização</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largura</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Padrão</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Passagem</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Dissolver</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Escurecer</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplicação</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Superexposição de cores</translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation>Superexposição linear</translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation>Cor mais escura</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Clarear</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Tela</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Subexposição de cores</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Subexposição linear</translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation>Cor mais clara</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Sobrepor</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Luz suave</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Luz forte</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation>Luz linear</translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation>Luz intensa</translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation>Luz pontual</translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation>Mistura sólida</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Diferença</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusão</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrair</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividir</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Matiz</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturação</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Luminosidade</translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Passagem&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pode ser escolhido para um grupo. As camadas do grupo interagem então entre si e com as camadas inferiores como se não estivessem agrupadas.</translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Normal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A camada não interage com a camada inferior. É mesclada apenas pela sua opacidade.</translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dissolver&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Atua com opacidade abaixo de 100%. Ao reduzir a opacidade, pixels da camada superior são ocultados ao acaso.</translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Escurecer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A camada superior escurece a imagem: os seus pixels escuros ficam, o branco torna-se transparente.</translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Multiplicação&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A camada superior escurece a inferior. O branco torna-se transparente.</translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Superexposição de cores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aumenta o contraste mesclando os pixels mais escuros da camada inferior com a cor da superior. O branco torna-se transparente. As sombras ficam mais fortes do que com Multiplicação.</translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Superexposição linear&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Atua como Superexposição de cores, mas de forma mais suave.</translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor mais escura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra o mais escuro entre os pixels superior e inferior.</translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Clarear&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;As áreas mais claras da camada superior substituem as áreas mais escuras abaixo. O preto torna-se transparente.</translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tela&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A camada superior clareia a inferior. O preto torna-se transparente.</translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subexposição de cores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clareia a imagem inferior reduzindo o seu contraste. O preto torna-se transparente. O efeito é mais forte do que com Tela.</translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subexposição linear&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Atua como Subexposição de cores, mas mais fraco.</translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor mais clara&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra o mais claro entre os pixels superior e inferior.</translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sobrepor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Combina Multiplicação e Tela conforme o brilho dos pixels.</translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz suave&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clareia a camada inferior onde a superior é mais clara que o cinza a 50% e escurece-a onde é mais escura. O cinza neutro não tem efeito.</translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz forte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multiplicação abaixo do cinza neutro, Tela acima. Dá mais contraste do que Luz suave.</translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz linear&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clareia ou escurece pelo brilho, conforme a camada superior seja mais clara ou mais escura que o cinza a 50%.</translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz intensa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Escurece ou clareia pelo contraste, conforme a camada superior seja mais escura ou mais clara que o cinza a 50%.</translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz pontual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Substitui os pixels inferiores mais escuros onde a camada superior é mais clara que o cinza a 50%, e os mais claros onde é mais escura.</translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mistura sólida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cada canal passa a 0 ou 255 pela soma dos dois valores, o que dá um resultado posterizado.</translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Diferença&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra a diferença tonal das camadas. O branco inverte a camada inferior, o preto deixa-a inalterada.</translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Exclusão&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Como Diferença, com menos contraste. Os meios-tons tornam-se cinzentos.</translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subtrair&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A diferença dos valores. Um resultado negativo dá preto.</translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dividir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Os valores da camada inferior divididos pelos da superior. Uma camada aplicada sobre a sua própria cópia fica branca.</translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Matiz&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O resultado tem o brilho e a saturação da camada inferior e o matiz da superior.</translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Saturação&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O resultado tem o brilho e o matiz da camada inferior e a saturação da superior.</translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O resultado tem o brilho da camada inferior e o matiz e a saturação da superior. Útil para tonalizar uma imagem.</translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luminosidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O resultado tem o matiz e a saturação da camada inferior e o brilho da superior.</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canais</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Mesclar por brilho</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Esta camada</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Camada subjacente</translation>
    </message>
</context>
</TS>
